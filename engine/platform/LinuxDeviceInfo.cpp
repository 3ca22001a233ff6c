/*
 * Collects the facts about a Linux machine once, at construction, mostly from small text files
 * below a settable root. ReadText and ForEachField turn those files into trimmed strings and
 * key/value pairs, and the constructor picks the best source for each fact. A source that yields
 * nothing shows up as empty text or a zero, which sends the code on to the next one, often a
 * system call. The device identifier is the one fact that may also write, keeping a generated
 * value in the data folder.
 */
#include "engine/platform/LinuxDeviceInfo.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Uuid.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Engine {
namespace {

// NUL counts as space because device-tree strings such as proc/device-tree/model end in one, which
// would otherwise stay in the model name. The result points into the caller's storage and must not
// outlive it.
std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\0'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The error is dropped, so callers judge a file by whether its text is empty. The result is a copy
// because the trimmed view points into the local buffer.
std::string ReadText(const std::filesystem::path& file) {
    std::string text, error;
    ReadWholeFile(file, text, error);
    return std::string(Trim(text));
}

/// Calls `visit(key, value)` for each "key : value" line, as /proc/cpuinfo and /proc/meminfo write them.
template <class F> void ForEachField(std::string_view text, F visit) {
    // Splits at the first colon, so a value may contain further colons, and skips lines without
    // one, such as the blank lines between processors. The views given to `visit` point into
    // `text` and have to be copied to be kept.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            visit(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// Reads the leading number and ignores what follows, so "16384 kB" gives 16384. Text that doesn't
// start with a number leaves 0, which callers take as unknown. from_chars skips no leading space,
// so the text must be trimmed already.
double Number(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct Uname {
    std::string machine, release;
};

Uname ReadUname() {
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return {names.machine, names.release};
}

// PRETTY_NAME wins over NAME wherever the two lines stand; when a key is repeated, its last line
// counts.
std::string OsRelease(const std::filesystem::path& root) {
    std::string text = ReadText(root / "etc/os-release");
    if (text.empty())
        text = ReadText(root / "usr/lib/os-release");
    std::string pretty, name;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            std::string_view value = Trim(line.substr(equals + 1));
            // Only a matching pair of quotes is removed. The size check keeps a lone quote from
            // passing as both the opening and the closing one.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (line.substr(0, equals) == "PRETTY_NAME")
                pretty = value;
            else if (line.substr(0, equals) == "NAME")
                name = value;
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return !pretty.empty() ? pretty : !name.empty() ? name : "Linux";
}

// Compares the whole value without regard to case. Empty text counts as a placeholder too, so
// callers handle a missing entry and a meaningless one alike.
bool Placeholder(std::string_view value) {
    static constexpr std::string_view JUNK[] = {"to be filled by o.e.m.",
                                                "system product name",
                                                "system manufacturer",
                                                "default string",
                                                "not specified",
                                                "none",
                                                "o.e.m.",
                                                "unknown"};
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.empty() || std::find(std::begin(JUNK), std::end(JUNK), lower) != std::end(JUNK);
}

// Adds the vendor unless the product already starts with it: "Acme" and "One" give "Acme One",
// while "Acme" and "Acme One" stay "Acme One". The comparison is case-sensitive.
std::string Model(const std::filesystem::path& root, const Uname& names) {
    const std::string vendor = ReadText(root / "sys/class/dmi/id/sys_vendor");
    const std::string product = ReadText(root / "sys/class/dmi/id/product_name");
    if (!Placeholder(product))
        return Placeholder(vendor) || product.starts_with(vendor) ? product : vendor + " " + product;
    const std::string board = ReadText(root / "proc/device-tree/model");
    if (!Placeholder(board))
        return board;
    return names.machine.empty() ? "Linux computer" : "Linux " + names.machine + " computer";
}

// Requires 32 hexadecimal digits that are not all zero, so an empty or unfinished file is passed
// over for the next source.
bool IsMachineId(std::string_view text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) &&
           text.find_first_not_of('0') != std::string_view::npos;
}

// The machine identifier comes first because it gives the same result in each run without storing
// anything.
std::string UniqueIdentifier(const LinuxDeviceInfo::Settings& settings) {
    for (const char* file : {"etc/machine-id", "var/lib/dbus/machine-id"}) {
        const std::string machineId = ReadText(settings.root / file);
        if (IsMachineId(machineId))
            return LinuxDeviceInfo::DeriveIdentifier(machineId, settings.applicationId);
    }
    Random random;
    if (settings.dataFolder.empty()) {
        Log::Warning("Device: no machine identifier and no data folder; the device identifier lasts for this run only");
        return RandomUuid(random);
    }
    const std::filesystem::path kept = settings.dataFolder / "device-id";
    const std::string stored = ReadText(kept);
    // An empty or damaged file fails this check and is replaced below. The newline written with
    // the identifier was already trimmed by ReadText.
    if (IsUuid(stored))
        return stored;
    const std::string made = RandomUuid(random);
    std::string error;
    if (!WriteFileAtomically(kept, made + "\n", error))
        Log::Warning("Device: no machine identifier, and the generated device identifier cannot be kept (" + error +
                     "); it lasts for this run only");
    return made;
}

} // namespace

// Keeps the first 16 of the digest's 32 bytes, as a UUID holds no more. Changing the argument
// order, the cut or the application identifier would give existing devices new identifiers.
std::string LinuxDeviceInfo::DeriveIdentifier(std::string_view machineId, std::string_view applicationId) {
    const Sha256Digest digest = HmacSha256(applicationId, machineId);
    std::array<uint8_t, 16> bytes{};
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    return UuidFromBytes(bytes);
}

LinuxDeviceInfo::LinuxDeviceInfo(const Settings& settings) {
    const std::filesystem::path& root = settings.root;
    const Uname names = ReadUname();

    int processors = 0;
    double cpuMHz = 0;
    std::string modelName, hardware;
    // The keys differ between architectures. Lower-case "processor" starts each logical
    // processor's block and is counted, while "Processor" names the chip. The first name found is
    // kept, but the highest clock, as each core reports its own.
    ForEachField(ReadText(root / "proc/cpuinfo"), [&](std::string_view key, std::string_view value) {
        if (key == "processor")
            ++processors;
        else if (key == "model name" && modelName.empty())
            modelName = value;
        else if ((key == "Hardware" || key == "Processor" || key == "cpu model") && hardware.empty())
            hardware = value;
        else if (key == "cpu MHz")
            cpuMHz = std::max(cpuMHz, Number(value));
    });
    // sysconf answers -1 on failure, which the maximum turns into one processor.
    _facts.processorCount = processors > 0 ? processors : static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    _facts.processorType = !modelName.empty() ? modelName : !hardware.empty() ? hardware : names.machine;
    // The rated maximum says more about the device than the current clock, which follows the load.
    const double maxKHz = Number(ReadText(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    // The rated file is in kHz, so 3600000 becomes 3600 MHz. With neither source the result is 0.
    _facts.processorFrequencyMHz = static_cast<int>(std::lround(maxKHz > 0 ? maxKHz / 1000.0 : cpuMHz));

    double memoryKiB = 0;
    ForEachField(ReadText(root / "proc/meminfo"), [&](std::string_view key, std::string_view value) {
        if (key == "MemTotal")
            memoryKiB = Number(value);
    });
    if (memoryKiB > 0) {
        _facts.memoryMegabytes = static_cast<int>(memoryKiB / 1024.0);
    } else if (struct sysinfo info{}; sysinfo(&info) == 0) {
        // totalram counts units of mem_unit bytes; multiplying as double avoids integer overflow
        // where long is 32 bits.
        _facts.memoryMegabytes =
            static_cast<int>(static_cast<double>(info.totalram) * info.mem_unit / (1024.0 * 1024.0));
    }

    std::string kernel = ReadText(root / "proc/sys/kernel/osrelease");
    if (kernel.empty())
        kernel = names.release;
    _facts.operatingSystem = OsRelease(root) + (kernel.empty() ? "" : ", Linux " + kernel);
    _facts.model = Model(root, names);
    _facts.uniqueIdentifier = UniqueIdentifier(settings);
    _facts.language = SystemLanguage(settings.language);
}

} // namespace Engine
