/*
 * Checks the services a game gets from its platform: opening addresses, network state, advertising
 * identifier, keyboard, random numbers, folders, and the platform object that bundles them. Most
 * tests drive one service alone, with scripts, hand-built interface lists or fakes in place of the
 * real desktop. The last two cover the whole: a platform is created from options, Install
 * publishes its members in the global Services table, and destruction takes them out again. That
 * table and the global random generator are shared by the whole process, so what a test leaves in
 * them can reach the next one.
 */
#include "engine/core/Services.h"

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/OnScreenKeyboard.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformFolders.h"
#include "engine/platform/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "engine/platform/TextAsset.h"
#include "engine/platform/UrlOpener.h"

#include <arpa/inet.h>
#include <climits>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <set>
#include <sys/stat.h>

using Engine::LogLevel;
using TestSupport::TempFolder;

namespace {

// Each address goes through both the bare check and Open, which must agree. The 18 cases split
// into 5 opened and 13 refused; since the log holds exactly 13 errors, only Open writes them and
// IsOpenable stays silent. Refusals cover other schemes, a missing "//", a port or user without a
// host, and spaces or line breaks.
TEST(UrlOpener, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a?b=1&c=2#top", true},
        {"https://user@example.com:8443/x", true},
        {"http://[2001:db8::1]:80/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.example", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"https:example.com", false},
        {"https://", false},
        {"http://:80/x", false},
        {"http://user@/x", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nsecond line", false},
        {"-https://example.com", false},
        {"", false},
    };
    Engine::LogCapture log;
    Engine::FakeUrlOpener opener;
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::UrlOpener::IsOpenable(c.url), c.openable) << c.url;
        EXPECT_EQ(opener.Open(c.url), c.openable) << c.url;
    }
    EXPECT_EQ(opener.opened.size(), 5u);
    EXPECT_EQ(log.Count(LogLevel::Error, "only http and https addresses are opened"), 13);
}

// Runs the opener against a real child process, a small shell script in a temporary folder, so
// that argument passing and exit codes are tested without a browser.
class XdgUrlOpenerTest : public ::testing::Test {
protected:
    /// A stand-in for xdg-open that writes its argument count and arguments, one a line, beside itself.
    std::string Script(const char* body) {
        const auto file = folder.Write("opener.sh", std::string("#!/bin/sh\n") + body);
        // A newly written file is not executable, and the opener could not start it without this.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file.string();
    }

    Engine::LogCapture log;
    TempFolder folder;
};

TEST_F(XdgUrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    // The script moves to its own folder so that "args" lands where the test reads it. printf
    // repeats its format for each argument, giving the count on the first line and then one
    // argument a line.
    Engine::XdgUrlOpener opener(Script("cd \"$(dirname \"$0\")\" && printf '%s\\n' \"$#\" \"$@\" > args\n"));
    // Full of characters a shell would act on: "&", ";", "$(", backticks and "|". Finding the text
    // unchanged, with a count of 1, shows that it was neither split nor expanded.
    const std::string url = "https://example.com/a?b=1&c=$(touch%20pwned);`touch${IFS}pwned`|x";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    // Waits for the child to end; without it the "args" file might not be written yet.
    opener.Reap(true);
    EXPECT_EQ(TestSupport::ReadAll(folder.path / "args"), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path / "pwned"));
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
}

TEST_F(XdgUrlOpenerTest, AFailingOrMissingHelperIsLogged) {
    Engine::XdgUrlOpener failing(Script("exit 3\n"));
    // True means that the helper was started, not that it succeeded. Its exit status 3 is known
    // only when Reap collects the child, and is then logged as a warning.
    EXPECT_TRUE(failing.Open("https://example.com"));
    failing.Reap(true);
    EXPECT_EQ(log.Count(LogLevel::Warning, "could not open https://example.com (exit status 3)"), 1);

    Engine::XdgUrlOpener missing((folder.path / "no-such-program").string());
    // A program that cannot be started is noticed in Open itself, so this one returns false and
    // logs an error with no Reap.
    EXPECT_FALSE(missing.Open("https://example.com"));
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot start"), 1);
}

TEST(LoggingUrlOpener, OnlyLogsTheAddress) {
    Engine::LogCapture log;
    Engine::LoggingUrlOpener opener;
    EXPECT_TRUE(opener.Open("https://example.com/store"));
    EXPECT_EQ(log.Count(LogLevel::Info, "would open https://example.com/store"), 1);
}

TEST(Reachability, NeedsAnInterfaceOtherThanLoopbackThatIsUpWithARoutableAddress) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    sockaddr_in6 linkLocal{}, global{};
    linkLocal.sin6_family = global.sin6_family = AF_INET6;
    // fe80:: addresses are valid only on their own link, so they do not count as a way out; the
    // second one has global scope.
    inet_pton(AF_INET6, "fe80::1", &linkLocal.sin6_addr);
    inet_pton(AF_INET6, "2001:db8::1", &global.sin6_addr);
    // ifaddrs holds a generic sockaddr pointer, and the family field tells the reader which
    // structure is really behind it.
    const auto addr = [](auto& a) { return reinterpret_cast<sockaddr*>(&a); };
    // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational. The "cable out"
    // case has the first without the second and must not count.
    constexpr unsigned UP = IFF_UP | IFF_RUNNING;
    // Arrays rather than literals, because ifa_name is a pointer to non-const char.
    char lo[] = "lo", eth[] = "eth0";

    struct Case {
        const char* name;
        std::vector<ifaddrs> interfaces;
        bool reachable;
    };
    std::vector<Case> cases = {
        {"nothing", {}, false},
        {"loopback only", {{nullptr, lo, UP | IFF_LOOPBACK, addr(v4), nullptr, {}, nullptr}}, false},
        {"wired IPv4",
         {{nullptr, lo, UP | IFF_LOOPBACK, addr(v4), nullptr, {}, nullptr},
          {nullptr, eth, UP, addr(v4), nullptr, {}, nullptr}},
         true},
        {"cable out", {{nullptr, eth, IFF_UP, addr(v4), nullptr, {}, nullptr}}, false},
        {"interface down", {{nullptr, eth, 0, addr(v4), nullptr, {}, nullptr}}, false},
        {"link-local IPv6 only", {{nullptr, eth, UP, addr(linkLocal), nullptr, {}, nullptr}}, false},
        {"global IPv6",
         {{nullptr, eth, UP, addr(linkLocal), nullptr, {}, nullptr},
          {nullptr, eth, UP, addr(global), nullptr, {}, nullptr}},
         true},
        {"no address", {{nullptr, eth, UP, nullptr, nullptr, {}, nullptr}}, false},
    };
    for (Case& c : cases) {
        // The list is linked here, once the vectors are in their final place: building `cases`
        // copies the elements, and earlier pointers would refer to the old ones. Writing i + 1 <
        // size() also keeps the empty case from wrapping around, as size() - 1 would.
        for (size_t i = 0; i + 1 < c.interfaces.size(); ++i)
            c.interfaces[i].ifa_next = &c.interfaces[i + 1];
        EXPECT_EQ(Engine::InterfaceReachability::AnyNetworkInterface(c.interfaces.empty() ? nullptr : &c.interfaces[0]),
                  c.reachable)
            << c.name;
    }
    // Has to hold on a machine that is online, so the argument must override the real interfaces.
    EXPECT_FALSE(Engine::InterfaceReachability(true).IsReachable());
}

TEST(AdvertisingId, AnswersComeAtTheNextPollNeverDuringTheRequest) {
    Engine::SettingAdvertisingId provider("0B5C6C1A-7E3D-4F4B-9C8E-1D2A3B4C5D6E");
    std::vector<Engine::AdvertisingIdAnswer> answers;
    // The callback makes a second request while Poll is delivering the first. That one must wait
    // for the next Poll, so the count goes 0, 1, 2 and then stays at 2, each request being
    // answered once.
    provider.Request([&](const Engine::AdvertisingIdAnswer& a) {
        answers.push_back(a);
        if (answers.size() == 1)
            provider.Request([&](const Engine::AdvertisingIdAnswer& again) { answers.push_back(again); });
    });
    EXPECT_TRUE(answers.empty());
    provider.Poll();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].identifier, "0B5C6C1A-7E3D-4F4B-9C8E-1D2A3B4C5D6E");
    EXPECT_TRUE(answers[0].trackingEnabled);
    EXPECT_EQ(answers[0].error, "");
    provider.Poll();
    EXPECT_EQ(answers.size(), 2u);
    provider.Poll();
    EXPECT_EQ(answers.size(), 2u);
}

TEST(AdvertisingId, ASettingThatIsMissingOrNoIdentifierAnswersNone) {
    for (const char* setting : {"", "abc&device_key=forged"}) {
        Engine::SettingAdvertisingId provider(setting);
        Engine::AdvertisingIdAnswer answer;
        // Filled in beforehand so that a callback that never runs fails the check below instead of
        // passing by default.
        answer.identifier = "untouched";
        provider.Request([&](const Engine::AdvertisingIdAnswer& a) { answer = a; });
        provider.Poll();
        EXPECT_EQ(answer.identifier, "") << setting;
        EXPECT_FALSE(answer.trackingEnabled) << setting;
        EXPECT_FALSE(answer.error.empty()) << setting;
    }
}

TEST(AdvertisingId, TheFakeHoldsItsAnswerUntilReleased) {
    Engine::FakeAdvertisingId fake;
    fake.answer = {"id", false, ""};
    fake.holdAnswers = true;
    int calls = 0;
    // A wrong identifier adds 100 instead of 1, so a final count of 1 means exactly one call with
    // the right answer.
    fake.Request([&](const Engine::AdvertisingIdAnswer& a) { calls += a.identifier == "id" ? 1 : 100; });
    // While answers are held, Poll delivers nothing and the request stays pending.
    fake.Poll();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fake.Pending(), 1);
    fake.Release();
    fake.Poll();
    EXPECT_EQ(calls, 1);
}

TEST(OnScreenKeyboard, HeadlessCannotOpenTheFakeFollowsTheScript) {
    Engine::HeadlessKeyboard headless;
    EXPECT_FALSE(headless.Open({}));
    EXPECT_FALSE(headless.IsActive());

    Engine::FakeKeyboard keyboard;
    Engine::KeyboardRequest request;
    request.text = "añbc";
    // The limit counts characters, not bytes: "añbc" becomes "añb", although "ñ" takes two bytes
    // in UTF-8.
    request.characterLimit = 3;
    request.type = Engine::KeyboardType::Email;
    ASSERT_TRUE(keyboard.Open(request));
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_EQ(keyboard.Text(), "añb");
    EXPECT_EQ(keyboard.LastRequest().type, Engine::KeyboardType::Email);
    // Typing replaces the whole text instead of adding to it, and the limit applies again, so
    // "xyz!" ends as "xyz".
    keyboard.Type("xyz!");
    keyboard.Submit();
    EXPECT_FALSE(keyboard.IsActive());
    EXPECT_EQ(keyboard.Status(), Engine::KeyboardStatus::Done);
    // After Submit the session is over: later typing and Cancel change neither the text nor the
    // status.
    keyboard.Type("late");
    keyboard.Cancel();
    EXPECT_EQ(keyboard.Text(), "xyz");
    EXPECT_EQ(keyboard.Status(), Engine::KeyboardStatus::Done);
}

TEST(Random, TheSameSeedGivesTheSameDrawsEverywhere) {
    // Pinned values: a change here breaks replays recorded with --seed.
    Engine::Random random(42);
    // Both draws come from one sequence, so swapping these two lines would change both values.
    EXPECT_EQ(random.Range(0, 1000), 406);
    EXPECT_FLOAT_EQ(random.Value01(), 0.63903141f);

    Engine::Random a(9), b(9);
    for (int i = 0; i < 100; ++i) {
        // Whole and fractional draws alternate to show that the two generators stay in step across
        // both kinds.
        ASSERT_EQ(a.Range(-50, 50), b.Range(-50, 50));
        ASSERT_EQ(a.Range(-1.5f, 2.5f), b.Range(-1.5f, 2.5f));
    }
    // Seeding puts the global generator at the start of the same sequence as a new Random(9),
    // whatever was drawn from it before.
    Engine::Random::Global().Seed(9);
    Engine::Random c(9);
    EXPECT_EQ(Engine::Random::Global().Bits(), c.Bits());
}

TEST(Random, DrawsStayInTheirRanges) {
    Engine::Random random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed integer range gives its first bound.
    EXPECT_EQ(random.Range(5, 3), 5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is excluded for integers, so the possible values are -3 to 2, the six
        // that `seen` must hold at the end.
        const int v = random.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen.insert(v);
        // The widest range: its span of 4294967295 does not fit in an int, so a plain max - min
        // would overflow.
        const int wide = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        // Fractional ranges accept their bounds in either order, and unlike the integer ones may
        // return either end.
        const float f = random.Range(2.0f, -1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
        const float u = random.Value01();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(random.Range(0.1f, 0.1f), 0.1f);
}

// The option is used as it stands, with no name added: "/tmp/mine" stays "/tmp/mine". The XDG
// folder gets the name appended, and a relative one is passed over for .local/share under the home
// folder.
TEST(PlatformFolders, TheDataFolderFollowsTheOptionThenXdgThenHome) {
    struct Case {
        const char* option;
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/tmp/mine", "/xdg", "/home/ada", "/tmp/mine"},
        {"", "/xdg", "/home/ada", "/xdg/hourglass-dash"},
        {"", "relative/xdg", "/home/ada", "/home/ada/.local/share/hourglass-dash"},
        {"", nullptr, "/home/ada", "/home/ada/.local/share/hourglass-dash"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::DataFolderPath(c.option, "hourglass-dash", c.xdg, c.home), c.folder) << c.folder;

    Engine::LogCapture log;
    TempFolder folder;
    const auto nested = folder.path / "a" / "b";
    // Neither "a" nor "b" exists yet, so the call has to create the whole chain.
    EXPECT_EQ(Engine::PrepareDataFolder(nested.string(), "x"), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    TestSupport::TempFolder blocked;
    // A plain file where a folder is needed makes creation fail, even for a user with full rights.
    // The failure shows as an empty path and one logged error.
    blocked.Write("file", "x");
    EXPECT_TRUE(Engine::PrepareDataFolder((blocked.path / "file" / "sub").string(), "x").empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot create"), 1);
}

TEST(PlatformFolders, TheContentRootFollowsTheOptionThenTheInstalledShareThenTheSourceTreeThenTheExecutable) {
    TempFolder source;
    EXPECT_EQ(Engine::ContentRootPath("/given", source.path, "/opt/game/bin/game"), "/given");
    EXPECT_EQ(Engine::ContentRootPath("", source.path, "/opt/game/bin/game"), source.path);
    // A source tree that does not exist is skipped, leaving the Resources folder beside the
    // executable as the last resort.
    EXPECT_EQ(Engine::ContentRootPath("", source.path / "gone", "/opt/game/bin/game"), "/opt/game/bin/Resources");
    // Installed under a prefix, the program's own share folder comes before the source tree.
    TempFolder prefix;
    // The share folder is found from the program's path: prefix/bin/game leads to
    // prefix/share/game/Resources. The program file itself is never created here, so only its path
    // matters.
    std::filesystem::create_directories(prefix.path / "share" / "game" / "Resources");
    EXPECT_EQ(Engine::ContentRootPath("", source.path, prefix.path / "bin" / "game"),
              prefix.path / "share" / "game" / "Resources");
    EXPECT_EQ(Engine::ContentRootPath("", source.path, prefix.path / "libexec" / "game"), source.path)
        << "only a program in a bin folder is an installed one";
    // Depends on the name of the test program; renaming that target breaks this line.
    EXPECT_TRUE(Engine::ExecutablePath().filename().string().starts_with("test_engine_platform"));
}

TEST(Platform, TheDesktopServicesFollowTheOptions) {
    Engine::LogCapture log;
    TempFolder data, content;
    content.Write("Texts/Hello.txt", "hello");
    Engine::PlatformOptions options;
    options.app = {"com.example.game", "1.2.3", "Example"};
    options.dataFolderName = "example";
    // Does not exist yet, so creating the platform must also create the folder.
    options.dataDir = (data.path / "player").string();
    options.contentDir = content.path.string();
    options.language = "Hebrew";
    options.offline = true;
    options.screen = std::pair{720, 1280};
    options.seed = 1234;
    {
        // Lives in its own block so that it is destroyed before the checks on the empty services
        // and the reopened database.
        auto platform = Engine::Platform::CreateDesktop(options);
        platform->Install();
        ASSERT_EQ(Engine::Services::Get<Engine::PreferenceStore>(), platform->preferences.get());
        ASSERT_EQ(Engine::Services::Get<Engine::AssetSource>(), platform->resources.get());
        // The identity service points into the platform object itself, so it is valid only as long
        // as the platform lives.
        ASSERT_EQ(Engine::Services::Get<Engine::AppIdentity>(), &platform->app);
        EXPECT_EQ(platform->app.version, "1.2.3");
        // Makes sure the real database store is in use, since the value written next has to
        // outlive the platform.
        EXPECT_NE(dynamic_cast<Engine::SqlitePreferenceStore*>(platform->preferences.get()), nullptr);
        platform->preferences->SetInt("LEVEL1", 8);
        EXPECT_EQ(platform->resources->Load<Engine::TextAsset>("Texts/Hello")->text, "hello");
        EXPECT_EQ(platform->screen->Width(), 720);
        EXPECT_EQ(platform->screen->Height(), 1280);
        EXPECT_EQ(platform->device->Facts().language, Engine::Language::Hebrew);
        EXPECT_FALSE(platform->network->IsReachable());
        EXPECT_FALSE(platform->keyboard->Open({}));
        EXPECT_TRUE(platform->browser->Open("https://example.com"));
        EXPECT_EQ(log.Count(LogLevel::Info, "would open https://example.com"), 1);
        // Matches only if nothing has drawn from the global generator since the platform seeded
        // it.
        Engine::Random seeded(1234);
        EXPECT_EQ(Engine::Random::Global().Bits(), seeded.Bits());
    }
    // Destroying the platform leaves no service behind that would dangle.
    EXPECT_EQ(Engine::Services::Get<Engine::PreferenceStore>(), nullptr);
    EXPECT_EQ(Engine::Services::Get<Engine::Platform>(), nullptr);
    // Opens the same file afresh, so the 8 must come from disk and not from memory.
    Engine::SqlitePreferenceStore reopened(data.path / "player" / "preferences.db");
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 8);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

} // namespace

namespace {

// The way the app stacks services: the platform's, a window's screen over them, then everything ends in reverse.
// Each end puts back exactly what it replaced, so nothing points at a dead service afterwards.
TEST(Services, InstallsNestAndEachEndPutsBackWhatItReplaced) {
    // Declared ahead of the scope that installs it. Locals end in reverse order, so the pointer is
    // withdrawn before the screen it refers to is destroyed.
    Engine::FixedScreen before(10, 20);
    Engine::ScopedService<Engine::Screen> outer(&before);
    {
        auto platform = Engine::Platform::CreateFake();
        platform->Install();
        ASSERT_EQ(Engine::Services::Get<Engine::Screen>(), platform->screen.get());
        {
            Engine::FixedScreen window(720, 1280);
            Engine::ScopedService<Engine::Screen> windowScreen(&window);
            EXPECT_EQ(Engine::Services::Get<Engine::Screen>(), &window);
        }
        EXPECT_EQ(Engine::Services::Get<Engine::Screen>(), platform->screen.get());
        // Were the platform to remember its own screen as the one it replaced, its end would put
        // back a pointer to a destroyed object instead of `before`.
        platform->Install(); // installing again replaces nothing of its own
    }
    EXPECT_EQ(Engine::Services::Get<Engine::Screen>(), &before);
    EXPECT_EQ(Engine::Services::Get<Engine::Platform>(), nullptr);
}

} // namespace
