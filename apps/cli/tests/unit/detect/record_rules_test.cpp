// The rules that turn raw host facts into the record.

#include <gtest/gtest.h>

#include "detect/confidence_rules.hpp"
#include "detect/cpu_rules.hpp"
#include "detect/detect_hardware.hpp"
#include "detect/storage_rules.hpp"
#include "detect/system_rules.hpp"
#include "detect/text_match.hpp"

namespace corvalite {
namespace {

// Output follows a fixed feature order whatever the flag order, and each feature appears once.
// Flags such as hypervisor and avx512ifma produce no entry, and an empty flag list gives an empty
// list.
TEST(CpuRules, FeaturesFollowTheFixedOrderWhateverTheFlagOrder) {
    const std::vector<std::string> flags = {
        "bmi2", "avx512vl", "hypervisor", "pni",     "sse",      "avx2",     "avx",      "fma",  "sse4_2",    "sse4_1",
        "bmi1", "ssse3",    "sse2",       "avx512f", "avx512dq", "avx512cd", "avx512bw", "sse3", "avx512ifma"};
    EXPECT_EQ(
        cpu_features_from_flags(flags),
        (std::vector<std::string>{"SSE", "SSE2", "SSE3", "SSSE3", "SSE4.1", "SSE4.2", "AVX", "FMA", "AVX2", "AVX-512F",
                                  "AVX-512DQ", "AVX-512CD", "AVX-512BW", "AVX-512VL", "BMI1", "BMI2"}));
    EXPECT_TRUE(cpu_features_from_flags({}).empty());
}

TEST(CpuRules, CachesScoresAndVirtualization) {
    using C = CacheEstimate;
    // Each estimate comes from the first model pattern that matches. A model name that matches no
    // pattern yields a default-constructed CacheEstimate.
    EXPECT_EQ(estimate_caches("Intel Core i7-12700K"), (C{64, 512, 16384}));
    EXPECT_EQ(estimate_caches("Intel(R) Core(TM) i5-8400"), (C{64, 512, 12288}));
    EXPECT_EQ(estimate_caches("Intel(R) Xeon(R) Gold"), (C{32, 256, 6144}));
    EXPECT_EQ(estimate_caches("AMD Ryzen 9 7950X"), (C{64, 512, 32768}));
    EXPECT_EQ(estimate_caches("AMD Ryzen 5 5600X"), (C{64, 512, 16384}));
    EXPECT_EQ(estimate_caches("AMD EPYC"), (C{32, 256, 8192}));
    EXPECT_EQ(estimate_caches("Apple M2"), (C{128, 4096, 32768}));
    EXPECT_EQ(estimate_caches("Intel AMD hybrid i5"), (C{64, 512, 12288}));  // Intel rows first
    EXPECT_EQ(estimate_caches("QEMU Virtual CPU"), C{});

    // Zero MHz gives a zero score. With cores and MHz both at UINT64_MAX, the score saturates at
    // the 32-bit maximum instead of wrapping.
    EXPECT_EQ(performance_score(12, 3600, {"AVX", "AVX2"}, "intel i7"), 5616u);
    EXPECT_EQ(performance_score(16, 4500, {"AVX", "AVX2", "AVX-512F"}, "AMD Ryzen 9 7950X"), 12960u);
    EXPECT_EQ(performance_score(8, 0, {"AVX"}, "x"), 0u);
    EXPECT_EQ(performance_score(UINT64_MAX, UINT64_MAX, {}, "x"), 4294967295u);

    // Either a hypervisor flag or an emulator name in the model marks the CPU as virtualized. The
    // vmx flag alone does not.
    EXPECT_TRUE(is_virtualized({"hypervisor"}, "AMD EPYC"));
    EXPECT_TRUE(is_virtualized({}, "QEMU Virtual CPU version 2.5+"));
    EXPECT_TRUE(is_virtualized({}, "Common KVM processor"));
    EXPECT_FALSE(is_virtualized({"vmx"}, "Intel Core i7"));

    // MHz text is truncated toward zero, so 3609.999 gives 3609, and unparsable or absent text
    // gives 0.
    EXPECT_EQ(truncated_mhz(std::string("3609.999")), 3609u);
    EXPECT_EQ(truncated_mhz(std::string("garbage")), 0u);
    EXPECT_EQ(truncated_mhz(std::nullopt), 0u);
}

// The version is found inside surrounding text and reduced to a name and build. 22000 and up reads
// as Windows 11, with 26100 labelled 24H2, and 19041 up to that point reads as Windows 10 20H1+,
// while 19040 stays plain. Other text is trimmed and returned as is, including an over-long build,
// and invalid UTF-8 gives Unknown.
TEST(SystemRules, VersionTextTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"\r\nMicrosoft Windows [Version 10.0.22631.4460]\r\n", "Windows 11 (Build 22631)"},
        {"10.0.26100", "Windows 11 24H2 (Build 26100)"},
        {"10.0.22000", "Windows 11 (Build 22000)"},
        {"10.0.19041", "Windows 10 20H1+ (Build 19041)"},
        {"10.0.19040", "Windows 10 (Build 19040)"},
        {"  Debian GNU/Linux 12 (bookworm)\n", "Debian GNU/Linux 12 (bookworm)"},
        {"Version 10.0.x", "Version 10.0.x"},
        {"10.0.99999999999", "10.0.99999999999"},
        {"bad \xff utf8", "Unknown"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(version_text(in), out) << in;
}

// The kernel release keeps its leading numeric version, drops the suffix and fills a missing patch
// with 0, so 5.10 becomes 5.10.0. The distro id appears only when it is accepted: macos, a
// markup-like value and a missing ID all give Unknown. A release that cannot be parsed, or is
// missing, gives Unknown Linux.
TEST(SystemRules, LinuxOsName) {
    const std::map<std::string, std::string> debian = {{"ID", "debian"}};
    EXPECT_EQ(linux_os_name(std::string("6.1.0-18-amd64"), debian), "Linux 6.1.0 (debian)");
    EXPECT_EQ(linux_os_name(std::string("6.18.44-fc-v1607"), debian), "Linux 6.18.44 (debian)");
    EXPECT_EQ(linux_os_name(std::string("5.10"), debian), "Linux 5.10.0 (debian)");
    EXPECT_EQ(linux_os_name(std::string("6.1.0"), {}), "Linux 6.1.0 (Unknown)");
    EXPECT_EQ(linux_os_name(std::string("6.1.0"), {{"ID", "macos"}}), "Linux 6.1.0 (Unknown)");
    EXPECT_EQ(linux_os_name(std::string("6.1.0"), {{"ID", "Evil <b>"}}), "Linux 6.1.0 (Unknown)");
    EXPECT_EQ(linux_os_name(std::string("garbage"), debian), "Unknown Linux");
    EXPECT_EQ(linux_os_name(std::nullopt, debian), "Unknown Linux");
}

TEST(SystemRules, FallbacksWhenSourcesAreMissing) {
    platform::SystemFacts f;
    // With every source empty, each field falls back to a fixed value. Architecture falls back to
    // x86_64 and user to lowercase unknown, unlike the other Unknown texts.
    const SystemInfo s = system_info_from_facts(f);
    EXPECT_EQ(s.hostname, "Unknown");
    EXPECT_EQ(s.os_name, "Unknown Linux");
    EXPECT_EQ(s.os_version, "Unknown");
    EXPECT_EQ(s.kernel_version, "Unknown");
    EXPECT_EQ(s.architecture, "x86_64");
    EXPECT_EQ(s.uptime_seconds, 0u);
    EXPECT_EQ(s.user, "unknown");
    EXPECT_EQ(s.locale, "Unknown");

    // A LANG with invalid UTF-8 is rejected whole rather than cleaned.
    f.lang = std::string("de_DE.\xff");
    EXPECT_EQ(system_info_from_facts(f).locale, "Unknown");
    f.lang = std::string("en_US.UTF-8");
    EXPECT_EQ(system_info_from_facts(f).locale, "en_US.UTF-8");
}

TEST(SystemRules, CleanTextReplacesControlsAndBadBytes) {
    // ESC, tab, DEL and invalid bytes each become U+FFFD, while valid multibyte text and the
    // characters quote, angle bracket and ampersand pass through unescaped.
    EXPECT_EQ(clean_text("GPU\x1b[31m\tX\x7f"), "GPU\xEF\xBF\xBD[31m\xEF\xBF\xBDX\xEF\xBF\xBD");
    EXPECT_EQ(clean_text("caf\xc3\xa9 \xff"), "caf\xc3\xa9 \xEF\xBF\xBD");
    EXPECT_EQ(clean_text("a \"quoted\" <name> & more"), "a \"quoted\" <name> & more");
}

TEST(SystemRules, MemoryRoundsToATenthHalfAwayFromZero) {
    // Worked: 17179869184 bytes is exactly 16 GiB. 8858370048 bytes is 8.25 GiB, which rounds half
    // away from zero to 8.3. Used is 16 − 8.25 = 7.75, which rounds to 7.8. Type, speed and
    // channels are fixed values, since only the two byte counts go in.
    const MemoryInfo m = memory_info_from_bytes(17179869184ull, 8858370048ull);
    EXPECT_EQ(m.total_gb, 16.0);
    EXPECT_EQ(m.available_gb, 8.3);
    EXPECT_EQ(m.used_gb, 7.8);
    EXPECT_EQ(m.memory_type, "DDR4");
    EXPECT_EQ(m.speed_mhz, 3200u);
    EXPECT_EQ(m.channels, 2);
    EXPECT_FALSE(m.form_factor);
    // More available than total (a racing read) must not wrap around.
    EXPECT_EQ(memory_info_from_bytes(1ull << 30, 2ull << 30).used_gb, 0.0);
}

TEST(StorageRules, ClassifierTable) {
    struct Case {
        DiskFields disk;
        std::optional<StorageType> type;  // nullopt: skipped
    };
    // A disk is skipped when its model contains "virtual" in any case, or when its size is below
    // 1; 1.0 is kept. SSD comes from SSD in the model, an NVMe interface or SSD media. HDD comes
    // from HDD media or HDD in the model, and Unknown results when none of these applies.
    const Case cases[] = {
        {{"Samsung SSD 870", 931.51, "SCSI", "Fixed hard disk media"}, StorageType::Ssd},
        {{"WDC WD40EZAZ", 931.51, "SCSI", "Fixed hard disk media"}, StorageType::Unknown},
        {{"Some Disk", 100, "NVMe", ""}, StorageType::Ssd},
        {{"Some Disk", 100, "SCSI", "SSD"}, StorageType::Ssd},
        {{"Some Disk", 100, "SCSI", "HDD"}, StorageType::Hdd},
        {{"Portable HDD", 100, "USB", ""}, StorageType::Hdd},
        {{"Msft Virtual Disk", 100, "SCSI", "SSD"}, std::nullopt},
        {{"VIRTUAL-DISK", 100, "SCSI", "SSD"}, std::nullopt},
        {{"Tiny", 0.99, "SCSI", "SSD"}, std::nullopt},
        {{"Odd | Name", 1.0, "SCSI", "HDD"}, StorageType::Hdd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk.model);
        const auto device = classify_disk(c.disk);
        ASSERT_EQ(device.has_value(), c.type.has_value());
        // Kept disks copy the model into both name and model, report 0 available and are not
        // marked removable.
        if (!device) continue;
        EXPECT_EQ(device->storage_type, *c.type);
        EXPECT_EQ(device->name, c.disk.model);
        EXPECT_EQ(device->model, c.disk.model);
        EXPECT_EQ(device->total_gb, c.disk.size_gb);
        EXPECT_EQ(device->available_gb, 0.0);
        EXPECT_EQ(device->interface, c.disk.interface);
        EXPECT_FALSE(device->is_removable);
    }
}

TEST(StorageRules, FieldsFromSysfs) {
    EXPECT_EQ(interface_from_transport("nvme"), "NVMe");
    EXPECT_EQ(interface_from_transport("nvme-subsystem"), "NVMe");
    EXPECT_EQ(interface_from_transport("virtio"), "VirtIO");
    EXPECT_EQ(interface_from_transport("scsi"), "SCSI");
    EXPECT_EQ(interface_from_transport("mmc"), "MMC");
    // Only the transports listed get a name; nvme-subsystem maps like nvme, and empty stays empty.
    EXPECT_EQ(interface_from_transport(""), "");

    platform::BlockDeviceFacts f;
    // The model is trimmed of surrounding whitespace and its invalid byte replaced, while the pipe
    // stays.
    f.model = std::string("  Model \xff|x  \n");
    // 1000204886016 bytes / 2^30 ≈ 931.513, shown to two places as 931.51.
    f.size_bytes = 1000204886016ull;
    f.rotational = false;
    f.transport = "scsi";
    const DiskFields d = disk_fields_from_facts(f);
    EXPECT_EQ(d.model, "Model \xEF\xBF\xBD|x");
    EXPECT_EQ(d.size_gb, 931.51);
    EXPECT_EQ(d.interface, "SCSI");
    EXPECT_EQ(d.media, "SSD");
    // Rotational false gave SSD media; unknown rotation gives empty media.
    f.rotational.reset();
    EXPECT_EQ(disk_fields_from_facts(f).media, "");
}

TEST(ConfidenceRules, LowMediumHigh) {
    // Confidence is Low with no GPU, Medium when every GPU reports 0 VRAM, and High once one GPU
    // reports some VRAM, in which case there are no notes.
    const DetectionConfidence none = detection_confidence({});
    EXPECT_EQ(none.overall, ConfidenceLevel::Low);
    EXPECT_EQ(none.gpu_confidence, ConfidenceLevel::Low);
    EXPECT_EQ(none.notes, std::vector<std::string>{"No GPUs detected - using fallback"});
    GpuInfo zero;
    const DetectionConfidence medium = detection_confidence({zero, zero});
    EXPECT_EQ(medium.overall, ConfidenceLevel::Medium);
    EXPECT_EQ(medium.notes, std::vector<std::string>{"GPU VRAM detection may be inaccurate"});
    GpuInfo some;
    some.vram_gb = 0.5;
    const DetectionConfidence high = detection_confidence({zero, some});
    EXPECT_EQ(high.overall, ConfidenceLevel::High);
    EXPECT_TRUE(high.notes.empty());
    EXPECT_EQ(high.cpu_confidence, ConfidenceLevel::High);
    EXPECT_EQ(high.ram_confidence, ConfidenceLevel::High);
}

TEST(TextMatch, LowerCaseSeesUnicodeLettersThatBecomeAscii) {
    // Lowering may change the byte length, as in the second non-ASCII case, which grows from two
    // bytes to three.
    EXPECT_EQ(lower_for_matching("RTX 4090 SUPER"), "rtx 4090 super");
    EXPECT_EQ(lower_for_matching("\xE2\x84\xAA"), "k");  // KELVIN SIGN
    EXPECT_EQ(lower_for_matching("\xC4\xB0"), "i\xCC\x87");
    EXPECT_EQ(lower_for_matching("\xC3\x89"), "\xC3\x89");  // other letters cannot meet an ASCII needle
}

// Only an empty CPU list makes build_hardware_info fail; the other empty facts fall back, as the
// next test shows.
TEST(DetectHardware, AnEmptyProcessorListIsTheOnlyError) {
    platform::HostFacts facts;
    const auto record = build_hardware_info(facts);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error().message(), "No CPUs detected");
}

TEST(DetectHardware, PhysicalCoresFallBackToTheLogicalCount) {
    // Six CPU entries with no topology give six physical and six logical cores, and missing memory
    // facts give 0.0 total.
    platform::HostFacts facts;
    facts.cpus.resize(6);
    const auto record = build_hardware_info(facts);
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->cpu.physical_cores, 6u);
    EXPECT_EQ(record->cpu.logical_cores, 6u);
    EXPECT_EQ(record->memory.total_gb, 0.0);
}

TEST(DetectHardware, ThisMachineIsDetected) {
    // A default HostRoot reads the real machine, so only loose properties are checked: at least
    // one logical core, and no lowercase "mac" in the OS name.
    const auto record = detect_hardware(platform::HostRoot{}, std::nullopt);
    ASSERT_TRUE(record.ok()) << record.error().message();
    EXPECT_GT(record->cpu.logical_cores, 0u);
    EXPECT_EQ(record->system.os_name.find("mac"), std::string::npos);
}

}  // namespace
}  // namespace corvalite
