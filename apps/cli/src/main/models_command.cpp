/*
 * Lists the built-in model catalogue filtered by vendor and video-memory bounds, rendered with the
 * output's colour setting.
 */
#include "main/models_command.hpp"

#include "compat/compat_render.hpp"
#include "compat/model_catalog.hpp"
#include "compat/model_filter.hpp"

namespace corvalite {

ExitCode run_models_command(const cli::Models& options, console::Output& out) {
    // The whole filter runs before anything is printed.
    const std::vector<ModelInfo> passing = filter_model_list(
        builtin_model_catalog(), ModelListFilters{options.vendor, options.min_vram, options.max_vram});
    out.out(render_model_list(passing, out.color()));
    // An empty filtered list is not a failure; the exit code is success either way.
    return ExitCode::success;
}

}  // namespace corvalite
