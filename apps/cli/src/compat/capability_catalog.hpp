#pragma once
// The capability catalogue behind `fit`: models grouped by what they are good at, with
// the memory they need and a reference speed. It comes from the results service, or
// from the built-in fallback when that fails in any way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"

namespace corvalite {

/// One model of the catalogue; fields in the order of its array form.
struct CapabilityCatalogModel {
    std::string model_id;
    std::string display_name;
    std::optional<std::string> quant;
    double min_vram_gb = 0;
    double min_ram_gb = 0;
    std::optional<double> recommended_decode_tok_s;
    friend bool operator==(const CapabilityCatalogModel&, const CapabilityCatalogModel&) = default;
};

/// One capability ("coding", "general_chat", ...) with its models in document order.
struct CapabilityCatalogEntry {
    std::string capability;
    std::vector<CapabilityCatalogModel> models;
    friend bool operator==(const CapabilityCatalogEntry&, const CapabilityCatalogEntry&) = default;
};

/// The whole catalogue; a catalogue that is handed on has at least one entry.
struct CapabilityCatalog {
    std::string version;
    std::string updated_at;
    std::vector<CapabilityCatalogEntry> capabilities;
    friend bool operator==(const CapabilityCatalog&, const CapabilityCatalog&) = default;
};

/// Source text of a catalogue read from the results service.
inline constexpr std::string_view kRemoteCatalogSource = "remote";
/// Source text of the built-in catalogue.
inline constexpr std::string_view kFallbackCatalogSource = "fallback_local";

/// A catalogue with the text that says where it came from.
struct SourcedCatalog {
    CapabilityCatalog catalog;
    std::string source;
    friend bool operator==(const SourcedCatalog&, const SourcedCatalog&) = default;
};

/// The built-in catalogue: version "v1-fallback", 14 models in four capabilities.
CapabilityCatalog builtin_capability_catalog();

/// The fetched catalogue as "remote", or on any error the built-in one as "fallback_local";
/// the error is dropped, a fallback shows only in the source and version.
SourcedCatalog catalog_or_builtin(Result<CapabilityCatalog> fetched);

}  // namespace corvalite
