// The platform readers against the fixture hosts and small laid-out roots.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/block_reader.hpp"
#include "platform/cpu_reader.hpp"
#include "platform/host_facts.hpp"
#include "platform/memory_reader.hpp"
#include "platform/pci_ids.hpp"
#include "platform/pci_reader.hpp"
#include "platform/system_reader.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::platform {
namespace {

using corvalite::testing::fixture;
using corvalite::testing::TempDir;

// Tests using this root read the desktop fixture folder, not the running machine.
HostRoot desktop() { return host_root_at(fixture("hosts/desktop-rtx4090")); }

// "/proc/.." counts as live, so the path is resolved before it is compared with /; a fixture
// folder is never live.
TEST(HostRoot, OnlySlashIsLive) {
    EXPECT_TRUE(host_root_at("/").live);
    EXPECT_TRUE(host_root_at("/proc/..").live);
    EXPECT_FALSE(desktop().live);
}

TEST(HostRoot, AFilePastTheLimitCountsAsUnreadable) {
    // Well-formed processor entries, repeated until the file is one byte too large.
    const std::string entry = "processor\t: 0\nmodel name\t: Big\n\n";
    std::string cpuinfo;
    while (cpuinfo.size() <= kMaxHostFileBytes) cpuinfo += entry;
    // The loop overshoots, then the resize cuts the text to exactly kMaxHostFileBytes + 1 bytes,
    // one byte over the limit.
    cpuinfo.resize(kMaxHostFileBytes + 1);
    TempDir root;
    root.write("proc/cpuinfo", cpuinfo);
    EXPECT_FALSE(read_host_file(host_root_at(root.path()), "proc/cpuinfo"));
    EXPECT_TRUE(read_cpuinfo(host_root_at(root.path())).empty());

    // At exactly the limit the file is still read, so the bound is inclusive; the cut may split an
    // entry, yet the earlier entries parse.
    cpuinfo.resize(kMaxHostFileBytes);
    root.write("proc/cpuinfo", cpuinfo);
    EXPECT_FALSE(read_cpuinfo(host_root_at(root.path())).empty());

    EXPECT_FALSE(read_whole_file("/dev/zero"));  // a file with no size is held to the limit as it is read
}

TEST(CpuReader, ReadsEveryProcessorAndCountsCorePairs) {
    const auto cpus = read_cpuinfo(desktop());
    // 20 logical CPUs = 8 performance cores × 2 threads + 4 efficiency cores, which matches the 12
    // physical cores counted below.
    ASSERT_EQ(cpus.size(), 20u);
    EXPECT_EQ(cpus[0].model_name, "12th Gen Intel(R) Core(TM) i7-12700K");
    EXPECT_EQ(cpus[0].vendor_id, "GenuineIntel");
    // The clock is kept as raw text, not parsed, and differs between processor entries.
    EXPECT_EQ(cpus[0].mhz, "3600.000");
    EXPECT_EQ(cpus[1].mhz, "800.000");
    EXPECT_NE(std::find(cpus[0].flags.begin(), cpus[0].flags.end(), "pni"), cpus[0].flags.end());
    // 8 hyper-threaded performance cores and 4 efficiency cores.
    EXPECT_EQ(count_physical_cores(desktop()), 12u);
}

TEST(CpuReader, ToleratesOddTextAndMissingSources) {
    EXPECT_TRUE(parse_cpuinfo("").empty());
    // A field line before any processor line opens no entry.
    EXPECT_TRUE(parse_cpuinfo("model name : stray line before any processor\n").empty());
    // No spaces are needed around the colon, trailing spaces are trimmed from values, an empty
    // flags field gives no flags, and a missing MHz line leaves mhz unset.
    const auto one = parse_cpuinfo("processor:0\nmodel name:X  \nflags:\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].model_name, "X");
    EXPECT_FALSE(one[0].mhz);
    EXPECT_TRUE(one[0].flags.empty());

    TempDir empty;
    // A root with no proc or sys files gives no processors and zero cores rather than an error.
    EXPECT_TRUE(read_cpuinfo(host_root_at(empty.path())).empty());
    EXPECT_EQ(count_physical_cores(host_root_at(empty.path())), 0u);
}

TEST(MemoryReader, ConvertsKibToBytes) {
    // Values are KiB times 1024: 16 kB gives 16384 bytes and 8 kB gives 8192. Available comes from
    // MemAvailable, not from MemFree.
    const auto m = parse_meminfo("MemTotal:       16 kB\nMemFree: 1 kB\nMemAvailable:    8 kB\n");
    EXPECT_EQ(m.total_bytes, 16384u);
    EXPECT_EQ(m.available_bytes, 8192u);
    // A non-numeric value leaves the total unset, and an absent MemAvailable leaves available
    // unset.
    const auto missing = parse_meminfo("MemTotal: lots\n");
    EXPECT_FALSE(missing.total_bytes);
    EXPECT_FALSE(missing.available_bytes);
}

TEST(SystemReader, ParsesOsReleaseQuoting) {
    // Covers a comment line, backslash-escaped quotes inside double quotes, single quotes that
    // keep $ literal, a blank line, and a line with no = that is dropped.
    const auto v = parse_os_release(
        "# comment\nID=debian\nPRETTY_NAME=\"Debian \\\"GNU\\\"/Linux 12\"\nNAME='Single $quoted'\n\nBROKEN\n");
    EXPECT_EQ(v.at("ID"), "debian");
    EXPECT_EQ(v.at("PRETTY_NAME"), "Debian \"GNU\"/Linux 12");
    EXPECT_EQ(v.at("NAME"), "Single $quoted");
    EXPECT_EQ(v.count("BROKEN"), 0u);
}

TEST(SystemReader, ReadsHostFilesUnderTheRoot) {
    const auto f = read_system_facts(desktop(), std::nullopt);
    EXPECT_EQ(f.hostname, "desktop-rtx4090");
    EXPECT_EQ(f.kernel_release, "6.1.0-18-amd64");
    EXPECT_EQ(f.uptime_seconds, 86400u);
    EXPECT_EQ(f.os_release.at("ID"), "debian");
}

TEST(SystemReader, AFolderRootNeverFallsBackToThisMachine) {
    TempDir empty;
    // An empty folder root gives unset fields instead of the running host's name or kernel.
    const auto f = read_system_facts(host_root_at(empty.path()), std::nullopt);
    EXPECT_FALSE(f.hostname);
    EXPECT_FALSE(f.kernel_release);
    EXPECT_FALSE(f.uptime_seconds);
    EXPECT_TRUE(f.os_release.empty());
}

TEST(PciReader, ListsDisplayDevicesBootDisplayFirst) {
    TempDir root;
    // Lays out one sysfs PCI function under the temporary root; boot_vga is written only when
    // given, so two devices have no such file.
    auto device = [&](const std::string& addr, const char* cls, const char* vendor, const char* boot_vga) {
        const std::string base = "sys/bus/pci/devices/" + addr + "/";
        root.write(base + "class", std::string(cls) + "\n");
        root.write(base + "vendor", std::string(vendor) + "\n");
        root.write(base + "device", "0x0001\n");
        if (boot_vga) root.write(base + "boot_vga", std::string(boot_vga) + "\n");
    };
    device("0000:00:02.0", "0x030000", "0x8086", "0");
    device("0000:01:00.0", "0x030200", "0x10de", "1");  // 3D controller without a display
    device("0000:00:1f.3", "0x040300", "0x8086", nullptr);
    device("0000:05:00.0", "0x038000", "0x1002", nullptr);
    // Only class 0x03xxxx is kept, so the 0x0403 audio device is dropped. The boot display
    // (boot_vga 1) comes first, even though its address sorts after 00:02.0.
    const auto devices = read_pci_display_devices(host_root_at(root.path()));
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].address, "0000:01:00.0");
    EXPECT_EQ(devices[1].address, "0000:00:02.0");
    EXPECT_EQ(devices[2].address, "0000:05:00.0");
    // The sysfs text "0x10de" is parsed as a hex number.
    EXPECT_EQ(devices[0].vendor, 0x10DE);
}

TEST(PciReader, ReadsIdsAndVideoMemoryOfTheFixture) {
    const auto devices = read_pci_display_devices(desktop());
    ASSERT_EQ(devices.size(), 2u);  // the GPU's audio function is not a display
    EXPECT_EQ(devices[0].address, "0000:01:00.0");
    EXPECT_EQ(devices[0].device, 0x2684);
    EXPECT_EQ(devices[0].subsystem_vendor, 0x1043);
    EXPECT_EQ(devices[0].subsystem_device, 0x889C);
    EXPECT_TRUE(devices[0].boot_vga);
    // VRAM is optional per device: the boot GPU has none in the fixture, while the second adapter
    // has a total.
    EXPECT_FALSE(devices[0].vram_total_bytes);
    EXPECT_EQ(devices[1].vram_total_bytes, 17163091968u);
}

TEST(PciIds, FindsVendorAndDeviceOfTheRightVendorOnly) {
    const std::string ids =
        "# header\n"
        "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
        "\t2684  Not this one\n"
        "10de  NVIDIA Corporation\n"
        "\t1234  Other\n"
        "\t\t1043 2684  Subsystem line, not a device\n"
        "# a comment inside the vendor\n"
        "\t2684  AD102 [GeForce RTX 4090]\n"
        "10df  Next vendor\n"
        "\t0001  X\n";
    // Device lines count only under their own vendor. The AMD 2684 line and the two-tab subsystem
    // line are skipped, and a comment line does not end the NVIDIA block.
    EXPECT_EQ(find_pci_names(ids, 0x10de, 0x2684), (PciNames{"NVIDIA Corporation", "AD102 [GeForce RTX 4090]"}));
    // A known vendor with an unknown device keeps the vendor name, while an unknown vendor gives
    // both names empty.
    EXPECT_EQ(find_pci_names(ids, 0x10de, 0x0001), (PciNames{"NVIDIA Corporation", std::nullopt}));
    EXPECT_EQ(find_pci_names(ids, 0x1af4, 0x0001), PciNames{});
    // A vendor on the very first line, with no header before it, is still found.
    EXPECT_EQ(find_pci_names("1002  First line vendor\n\t0001  Dev\n", 0x1002, 0x0001),
              (PciNames{"First line vendor", "Dev"}));
}

TEST(BlockReader, ListsDisksWithADeviceOnly) {
    const auto disks = read_block_devices(desktop());
    ASSERT_EQ(disks.size(), 2u);  // loop0 has no device, sr0 is optical
    EXPECT_EQ(disks[0].name, "nvme0n1");
    // The model keeps its trailing padding as read.
    EXPECT_EQ(disks[0].model, "Samsung SSD 990 PRO 2TB                 ");
    // Size is read in 512-byte sectors: 3907029168 × 512 bytes.
    EXPECT_EQ(disks[0].size_bytes, 3907029168ull * 512);
    EXPECT_EQ(disks[0].rotational, false);
    EXPECT_EQ(disks[0].transport, "nvme");
    EXPECT_EQ(disks[1].name, "sda");
    EXPECT_EQ(disks[1].rotational, true);
    EXPECT_EQ(disks[1].transport, "scsi");
}

TEST(BlockReader, AVirtioDiskHasNoModel) {
    const auto disks = read_block_devices(host_root_at(fixture("hosts/no-gpu")));
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0].name, "vda");
    // With no model file, the model stays unset, but the transport is still named.
    EXPECT_FALSE(disks[0].model);
    EXPECT_EQ(disks[0].transport, "virtio");
}

TEST(HostFacts, NamesAdaptersFromPciIds) {
    // Joins the readers: adapter names come from the PCI id lookup, and the CPU list and core
    // count agree with the separate readers above.
    const auto facts = gather_host_facts(desktop(), std::nullopt);
    ASSERT_EQ(facts.adapters.size(), 2u);
    EXPECT_EQ(facts.adapters[0].pci_names.device, "AD102 [GeForce RTX 4090]");
    EXPECT_EQ(facts.cpus.size(), 20u);
    EXPECT_EQ(facts.physical_core_pairs, 12u);
}

}  // namespace
}  // namespace corvalite::platform
