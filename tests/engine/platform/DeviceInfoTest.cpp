/*
 * Checks the device facts gathered on Linux, along with the hashing and UUID helpers. The fixture
 * points the settings' root at a temporary folder, and a test writes imitation system files there
 * before it builds a LinuxDeviceInfo and reads Facts(). A second temporary folder plays the game's
 * data folder, where a generated identifier can be kept between instances, and a log capture shows
 * what was reported on the way. One test reads the real root instead, so it can check only that
 * the facts are plausible.
 */
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/LinuxDeviceInfo.h"
#include "engine/platform/Random.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Uuid.h"

#include <gtest/gtest.h>

using Engine::LinuxDeviceInfo;
using TestSupport::TempFolder;

namespace {

// 32 hexadecimal digits without dashes, the form a machine-id file holds. A UUID has dashes, so
// the two forms can't be compared directly.
constexpr const char* MACHINE_ID = "4c4c4544004a3510804bb4c04f4e4a32";

TEST(Sha256, MatchesPublishedVectors) {
    EXPECT_EQ(Engine::ToHex(Engine::Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Engine::ToHex(Engine::Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first padding block.
    EXPECT_EQ(Engine::ToHex(Engine::Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000 bytes make 15 whole blocks of 64 (960 bytes) and leave 40 for the last one, so state
    // must carry correctly from block to block.
    EXPECT_EQ(Engine::ToHex(Engine::Sha256(std::string(1000, 'a'))),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
    // RFC 4231, test cases 2 and 6 (a key longer than a block).
    EXPECT_EQ(Engine::ToHex(Engine::HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // HMAC first hashes a key of more than 64 bytes down to 32; this one has 131.
    EXPECT_EQ(Engine::ToHex(Engine::HmacSha256(std::string(131, '\xaa'),
                                               "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

class LinuxDeviceInfoTest : public ::testing::Test {
protected:
    // Call this after or before writing the files: it passes on paths, and the tests build a new
    // LinuxDeviceInfo for each reading. The application id is a parameter because the identifier
    // depends on it.
    LinuxDeviceInfo::Settings Settings(std::string appId = "com.example.game") {
        LinuxDeviceInfo::Settings settings;
        settings.applicationId = std::move(appId);
        settings.language = "ca_ES.UTF-8";
        settings.dataFolder = data.path;
        settings.root = root.path;
        return settings;
    }

    // Declared before the folders, so it captures from before they are made until after they are
    // gone.
    Engine::LogCapture log;
    TempFolder root;
    TempFolder data;
};

TEST_F(LinuxDeviceInfoTest, ReadsAnX86MachineFromProcSysAndEtc) {
    // Two "processor" lines give the count of 2. The clocks differ, 1800.000 and 3412.611, and the
    // expected 3413 is the higher one rounded to nearest; taking the first block or cutting off
    // the fraction would fail.
    root.Write("proc/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7 CPU\n"
                               "cpu MHz\t\t: 1800.000\n\nprocessor\t: 1\nmodel name\t: Intel(R) Core(TM) i7 CPU\n"
                               "cpu MHz\t\t: 3412.611\n");
    // The file counts in kB: 16314516 / 1024 is 15932.1, reported as 15932.
    root.Write("proc/meminfo", "MemTotal:       16314516 kB\nMemFree:         1000000 kB\n");
    root.Write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    root.Write("etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    root.Write("sys/class/dmi/id/sys_vendor", "LENOVO\n");
    root.Write("sys/class/dmi/id/product_name", "20XW004JGE\n");
    // The trailing newline must be stripped before the identifier is derived, since the expected
    // value comes from the bare digits.
    root.Write("etc/machine-id", std::string(MACHINE_ID) + "\n");

    const Engine::DeviceFacts facts = LinuxDeviceInfo(Settings()).Facts();
    EXPECT_EQ(facts.processorCount, 2);
    EXPECT_EQ(facts.processorType, "Intel(R) Core(TM) i7 CPU");
    EXPECT_EQ(facts.processorFrequencyMHz, 3413);
    EXPECT_EQ(facts.memoryMegabytes, 15932);
    EXPECT_EQ(facts.operatingSystem, "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64");
    EXPECT_EQ(facts.model, "LENOVO 20XW004JGE");
    EXPECT_EQ(facts.language, Engine::Language::Catalan);
    EXPECT_EQ(facts.uniqueIdentifier, LinuxDeviceInfo::DeriveIdentifier(MACHINE_ID, "com.example.game"));
}

TEST_F(LinuxDeviceInfoTest, ReadsAnArmBoardAndPrefersTheRatedClock) {
    // There is no "model name" here, so the "Hardware" line has to supply the processor type.
    // BogoMIPS is no clock rate and must not be taken for one.
    root.Write("proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 108.00\n\nprocessor\t: 1\n\nprocessor\t: 2\n\n"
                               "processor\t: 3\nHardware\t: BCM2835\n");
    // The kernel gives this value in kHz: 1800000 / 1000 is 1800 MHz.
    root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "1800000\n");
    // Filler text left in by a board maker. It must be passed over in favour of the device tree's
    // model.
    root.Write("sys/class/dmi/id/product_name", "To be filled by O.E.M.\n");
    // Device-tree strings end in a NUL. The explicit length of 31 keeps it after the 30 visible
    // characters, and the expected model shows that it is stripped.
    root.Write("proc/device-tree/model", std::string("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    root.Write("etc/os-release", "NAME='Raspbian'\n");

    const Engine::DeviceFacts facts = LinuxDeviceInfo(Settings()).Facts();
    EXPECT_EQ(facts.processorCount, 4);
    EXPECT_EQ(facts.processorType, "BCM2835");
    EXPECT_EQ(facts.processorFrequencyMHz, 1800);
    EXPECT_EQ(facts.model, "Raspberry Pi 4 Model B Rev 1.4");
    // Without PRETTY_NAME the plain NAME is used, with its single quotes removed. This tree has no
    // kernel release file, so only the start of the text is checked.
    EXPECT_TRUE(facts.operatingSystem.starts_with("Raspbian")) << facts.operatingSystem;
}

TEST_F(LinuxDeviceInfoTest, TheIdentifierIsStablePerApplicationAndHidesTheMachineId) {
    // The second place a machine id is looked for, used here because etc/machine-id is absent.
    // This one has no newline at its end.
    root.Write("var/lib/dbus/machine-id", MACHINE_ID);
    const std::string first = LinuxDeviceInfo(Settings()).Facts().uniqueIdentifier;
    EXPECT_TRUE(Engine::IsUuid(first)) << first;
    EXPECT_EQ(first, LinuxDeviceInfo(Settings()).Facts().uniqueIdentifier);
    EXPECT_NE(first, LinuxDeviceInfo(Settings("com.example.other")).Facts().uniqueIdentifier);
    std::string digits = first;
    // The machine id has no dashes, so they must go before the search below can mean anything.
    std::erase(digits, '-');
    EXPECT_EQ(std::string(MACHINE_ID).find(digits.substr(0, 8)), std::string::npos);
    // An identifier derived from the machine id can be worked out again, so nothing is stored.
    EXPECT_FALSE(std::filesystem::exists(data.path / "device-id"));
}

TEST_F(LinuxDeviceInfoTest, WithoutAMachineIdAGeneratedIdentifierIsKeptInTheDataFolder) {
    root.Write("etc/machine-id", "00000000000000000000000000000000\n");
    const std::string first = LinuxDeviceInfo(Settings()).Facts().uniqueIdentifier;
    EXPECT_TRUE(Engine::IsUuid(first)) << first;
    // The stored form is the UUID and a newline; the next instance reads it back instead of
    // generating another.
    EXPECT_EQ(TestSupport::ReadAll(data.path / "device-id"), first + "\n");
    EXPECT_EQ(LinuxDeviceInfo(Settings()).Facts().uniqueIdentifier, first);
    EXPECT_EQ(log.Lines().size(), 0u);

    auto settings = Settings();
    // With no data folder there is nowhere to keep the identifier. A valid one is still returned,
    // with one warning that it won't last.
    settings.dataFolder.clear();
    EXPECT_TRUE(Engine::IsUuid(LinuxDeviceInfo(settings).Facts().uniqueIdentifier));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "lasts for this run only"), 1);
}

TEST(LinuxDeviceInfoOnThisMachine, ReportsPlausibleFacts) {
    Engine::LogCapture log;
    TempFolder data;
    const Engine::DeviceFacts facts = LinuxDeviceInfo({"com.example.game", "", data.path, "/"}).Facts();
    EXPECT_GT(facts.memoryMegabytes, 0);
    EXPECT_GT(facts.processorCount, 0);
    EXPECT_FALSE(facts.processorType.empty());
    EXPECT_FALSE(facts.model.empty());
    EXPECT_NE(facts.operatingSystem.find("Linux"), std::string::npos) << facts.operatingSystem;
    EXPECT_TRUE(Engine::IsUuid(facts.uniqueIdentifier));
}

// In the 8-4-4-4-12 layout, index 14 is the version digit and index 19 the variant digit, which is
// 8, 9, a or b. Equal seeds give equal UUIDs, while a second draw from the same generator gives
// another.
TEST(Uuid, RandomOnesAreVersion4AndFollowTheSeed) {
    Engine::Random a(7), b(7);
    const std::string id = Engine::RandomUuid(a);
    EXPECT_TRUE(Engine::IsUuid(id));
    EXPECT_EQ(id[14], '4');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    EXPECT_EQ(Engine::RandomUuid(b), id);
    EXPECT_NE(Engine::RandomUuid(a), id);
    // One digit short in the last group; the next two have a plus sign in place of a dash and a
    // letter that is no hexadecimal digit.
    EXPECT_FALSE(Engine::IsUuid("4c4c4544-004a-3510-804b-b4c04f4e4a3"));
    EXPECT_FALSE(Engine::IsUuid("4c4c4544-004a-3510-804b+b4c04f4e4a32"));
    EXPECT_FALSE(Engine::IsUuid("4c4c4544-004a-3510-804b-b4c04f4e4a3g"));
}

} // namespace
