// Installs the build into a scratch folder, as the package does, and checks
// what a user relies on: the program with its probe libraries beside it, the
// link on the PATH, the desktop entry and its icon, and one version number.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Holds one shell command's result; status stays -1 only when popen fails, and otherwise holds
// pclose's raw wait status, which equals 0 just when the command exited normally with code 0, so
// tests compare it with 0.
struct CommandRun {
    int status = -1;
    std::string output;
};

// Appends " 2>&1" so output gathers stderr with stdout, then reads the pipe in 4096-byte chunks
// until fread returns 0.
CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.output.append(chunk.data(), n);
    run.status = pclose(pipe);
    return run;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class InstalledLayout : public testing::Test {
  protected:
    // Runs once for the whole suite; the scratch folder carries the process id so concurrent runs
    // do not share it, and is emptied first so files from an earlier run cannot pass a check.
    static void SetUpTestSuite() {
        s_dest = fs::temp_directory_path() / ("tavrin-install-" + std::to_string(getpid()));
        fs::remove_all(s_dest);
        // DESTDIR with prefix /usr puts every installed file under s_dest/usr, which is what Usr()
        // maps to.
        s_install = RunCommand("DESTDIR=" + s_dest.string() + " " TAVRIN_CMAKE_COMMAND " --install " +
                               TAVRIN_BINARY_DIR + " --prefix /usr");
    }
    static void TearDownTestSuite() { fs::remove_all(s_dest); }

    // The install result is kept rather than asserted in SetUpTestSuite, so each test fails up
    // front and shows the install output.
    void SetUp() override { ASSERT_EQ(s_install.status, 0) << s_install.output; }

    static fs::path Usr(const std::string& relative) { return s_dest / "usr" / relative; }

    static inline fs::path s_dest;
    static inline CommandRun s_install;
};

TEST_F(InstalledLayout, ProgramSitsBesideItsProbeLibrariesAndIsLinkedOnThePath) {
    const fs::path program = Usr("lib/tavrin/tavrin");
    ASSERT_TRUE(fs::is_regular_file(program));
    // Only the bit letting others execute is checked, so a user who is neither owner nor in the
    // group can start the program.
    EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);
    for (const char* library : {"Holvik.so", "Pessar.so"})
        EXPECT_TRUE(fs::is_regular_file(Usr("lib/tavrin") / library)) << library;

    // Relative, so that the link holds in the package and under any DESTDIR; the
    // program finds its libraries through the link's target, not the link.
    const fs::path link = Usr("bin/tavrin");
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../lib/tavrin/tavrin");
    // equivalent follows the link, so this holds only if the relative target resolves to the
    // installed program.
    EXPECT_TRUE(fs::equivalent(link, program));
}

TEST_F(InstalledLayout, PostInstallGrantsPortSixtyNineToTheProgramFileItself) {
    // Reads the script from the build tree, since the install does not place it under DESTDIR.
    const std::string postinst = ReadFile(fs::path(TAVRIN_BINARY_DIR) / "generated/postinst");
    const std::string grant = "setcap cap_net_bind_service=+ep \"";
    // Takes the text between the quote ending grant and the next quote; for a line setcap
    // cap_net_bind_service=+ep "/usr/lib/tavrin/tavrin" that gives /usr/lib/tavrin/tavrin, which
    // relative_path then re-roots under s_dest.
    const size_t at = postinst.find(grant);
    ASSERT_NE(at, std::string::npos) << postinst;
    const size_t start = at + grant.size();
    const fs::path target = postinst.substr(start, postinst.find('"', start) - start);
    // setcap refuses a symbolic link: it must name the installed file.
    const fs::path installed = s_dest / target.relative_path();
    // symlink_status does not follow links, so a path naming the link in bin fails here even
    // though it reaches the same file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(installed))) << target;
    EXPECT_TRUE(fs::equivalent(installed, Usr("lib/tavrin/tavrin"))) << target;
}

// Matches key only at the start of a line after a newline, so "Exec" is not found inside
// "TryExec"; start skips that newline and the '=' (key size + 2). For "\nIcon=tavrin\n" and key
// Icon it returns "tavrin"; a missing key gives "", and a last line without newline runs to the
// end.
std::string EntryValue(const std::string& entry, const std::string& key) {
    const size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 2;
    return entry.substr(start, entry.find('\n', start) - start);
}

TEST_F(InstalledLayout, DesktopEntryStartsTheProgramWithItsIcon) {
    const std::string entry = ReadFile(Usr("share/applications/tavrin.desktop"));
    EXPECT_EQ(EntryValue(entry, "Exec"), "/usr/lib/tavrin/tavrin-desktop");
    EXPECT_EQ(EntryValue(entry, "Icon"), "tavrin");
    EXPECT_EQ(EntryValue(entry, "Terminal"), "false");
    for (const char* size : {"16x16", "32x32", "48x48"})
        EXPECT_TRUE(fs::is_regular_file(Usr("share/icons/hicolor") / size / "apps/tavrin.png")) << size;
}

// The menu starts programs in the home folder, which Tavrin would then serve to
// the network: the launcher gives it ~/Tavrin instead.
TEST_F(InstalledLayout, MenuLauncherRunsTheProgramInAFolderOfItsOwn) {
    // A fake home inside the scratch folder, so the launcher creates its folder there and not in
    // the real home.
    const fs::path home = s_dest / "home";
    fs::create_directories(home);
    const CommandRun run =
        RunCommand("HOME=" + home.string() + " " + Usr("lib/tavrin/tavrin-desktop").string() + " --version");
    EXPECT_EQ(run.status, 0) << run.output;
    // The whole output must be exactly one version line, so any extra text the launcher prints
    // fails this.
    EXPECT_EQ(run.output, std::string("tavrin ") + TAVRIN_PROJECT_VERSION + "\n");
    EXPECT_TRUE(fs::is_directory(home / "Tavrin"));
}

TEST_F(InstalledLayout, ProgramManualAndChangelogCarryOneVersion) {
    const std::string version = TAVRIN_PROJECT_VERSION;
    const CommandRun run = RunCommand(Usr("bin/tavrin").string() + " --version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "tavrin " + version + "\n");
    // The manual must carry the quoted "Tavrin <version>" and the changelog a heading "##
    // <version> " at the start of a line, tying both to the build's version.
    EXPECT_NE(ReadFile(Usr("share/man/man1/tavrin.1")).find("\"Tavrin " + version + "\""), std::string::npos);
    EXPECT_NE(ReadFile(Usr("share/doc/tavrin/CHANGELOG.md")).find("\n## " + version + " "),
              std::string::npos);
}

TEST_F(InstalledLayout, HelpAnswersWithoutADisplayAndSaysThereIsNoCommandLine) {
    // env -u clears every display variable, so --help must answer without reaching any display.
    const CommandRun run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                      Usr("bin/tavrin").string() + " --help");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("takes no command line"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Dranel.ini"), std::string::npos);
}

TEST_F(InstalledLayout, UserGuideTravelsWithItsPicturesAndAnExampleConfiguration) {
    const fs::path doc = Usr("share/doc/tavrin");
    EXPECT_TRUE(fs::is_regular_file(doc / "README.md"));
    EXPECT_TRUE(fs::is_regular_file(doc / "examples/Dranel.ini"));
    // Every picture the guide shows from docs/screens is installed beside it.
    const std::string readme = ReadFile(doc / "README.md");
    // Visits each "(docs/screens/" in the guide, restarting just past the last hit; the name runs
    // from after '(' to the next ')', so "(docs/screens/idle.png)" gives docs/screens/idle.png.
    for (size_t at = readme.find("(docs/screens/"); at != std::string::npos;
         at = readme.find("(docs/screens/", at + 1)) {
        const std::string picture = readme.substr(at + 1, readme.find(')', at) - at - 1);
        EXPECT_TRUE(fs::is_regular_file(doc / picture)) << picture;
    }
}

} // namespace
