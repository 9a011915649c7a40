// The add-in tools: the definition file's reading, the program a Module may
// name, the tool's arguments, and the job file's reading and claim.

#include "ui/addin/AddinJobFile.h"
#include "ui/addin/AddinToolConfig.h"

#include "platform/product/project/WelkoSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Feeds small texts and throw-away files to the add-in functions and compares what comes back,
// mostly through case tables whose name or input is printed on a failure. Definition texts pass
// through ReadConfig, which puts them in a real file because the loader takes a path; job texts go
// to the parser directly as strings. Captions and Steps flatten a result into one value that a
// table can hold. Tests that need files make their own TempDir, so no test depends on another or
// on their order.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the six X in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/torvik-addin-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path file = path / name;
        // The name may hold folders, as "programs/sub/tool" does, and an ofstream does not create
        // them.
        fs::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the caller gets the path.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
};

bool ReadConfig(const std::string& text, AddinToolConfig& config) {
    TempDir dir;
    const std::string file = dir.Write("TvkAdd_test.ini", text);
    SettingsDocument* document = WELKOPM_SettingsDocConstruct();
    // EXPECT and not ASSERT, because ASSERT returns without a value and compiles only in a void
    // function.
    EXPECT_TRUE(WELKOPM_SettingsDocLoad(document, file));
    const bool result = ReadAddinToolConfig(document, config);
    WELKOPM_SettingsDocDestroy(document);
    return result;
}

std::vector<std::string> Captions(const AddinToolConfig& config) {
    std::vector<std::string> captions;
    for (const AddinMenuItem& item : config.items) captions.push_back(item.caption);
    return captions;
}

TEST(AddinToolConfig, ReadsTheDefinitionsItems) {
    struct Case {
        const char* name;
        const char* text;
        bool result;
        std::vector<std::string> captions;
    };
    // A missing section ends the list, while a section without a caption is only passed over: with
    // Count=3, no [Item2] gives just "One", but an [Item1] holding only Module still lets "Two"
    // and "Three" through. The result is true only when the menu has a caption and at least one
    // item is left.
    const Case cases[] = {
        {"count 3, [Item2] missing: the first item only",
         "[Menu]\nCaption=Tools\nCount=3\n[Item1]\nCaption=One\nModule=one\n[Item3]\nCaption=Three\nModule=three\n",
         true, {"One"}},
        {"an item without caption is skipped",
         "[Menu]\nCaption=Tools\nCount=3\n[Item1]\nModule=x\n[Item2]\nCaption=Two\n[Item3]\nCaption=Three\n", true,
         {"Two", "Three"}},
        {"Count 0", "[Menu]\nCaption=Tools\nCount=0\n[Item1]\nCaption=One\n", false, {}},
        {"no menu caption", "[Menu]\nCount=1\n[Item1]\nCaption=One\n", false, {}},
        {"no [Menu]", "[Item1]\nCaption=One\n", false, {}},
        {"only items without captions", "[Menu]\nCaption=Tools\nCount=1\n[Item1]\nModule=x\n", false, {}},
    };
    for (const Case& c : cases) {
        // A new config for each case, so that captions of the case before cannot show up in this
        // one.
        AddinToolConfig config;
        EXPECT_EQ(ReadConfig(c.text, config), c.result) << c.name;
        EXPECT_EQ(Captions(config), c.captions) << c.name;
    }
}

TEST(AddinToolConfig, ReadsNotifyAndTheItemsKeys) {
    AddinToolConfig config;
    ASSERT_TRUE(ReadConfig("[Notify]\nFile=TvkJob.ini\nInterval=250\n[Menu]\nCaption=Tools\nCount=2\n"
                           "[Item1]\nCaption=Probe\nModule=sub/probe\nUpdCond=1\nArg1=hwnd\nArg3=-x\n"
                           "[Item2]\nCaption=Other\nModule=other\n",
                           config));
    EXPECT_EQ(config.jobFileName, "TvkJob.ini");
    EXPECT_EQ(config.pollInterval, 250);
    EXPECT_EQ(config.menuCaption, "Tools");
    // ASSERT, since the lines below index both items.
    ASSERT_EQ(config.items.size(), 2u);
    EXPECT_EQ(config.items[0].module, "sub/probe");
    EXPECT_TRUE(config.items[0].wantsUpdates);
    EXPECT_FALSE(config.items[1].wantsUpdates);
    // ArgN lands in slot N-1 and a missing key leaves its slot empty: Arg1 and Arg3 fill slots 0
    // and 2.
    EXPECT_EQ(config.items[0].args, (std::array<std::string, 4>{"hwnd", "", "-x", ""}));
}

TEST(AddinToolConfig, JobFileNameMustBePlain) {
    // A backslash is refused like a slash, although it is an ordinary file name character on this
    // platform.
    const std::pair<const char*, bool> cases[] = {
        {"TvkJob.ini", true}, {"", false},           {".", false},        {"..", false},
        {"../x.ini", false},  {"/tmp/x.ini", false}, {"a\\b.ini", false}, {"sub/x.ini", false}};
    for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainFileName(name), plain) << name;
}

TEST(AddinToolConfig, ModuleMustStayInsideTheProgramFolder) {
    TempDir dir;
    dir.Write("programs/probe", "#!/bin/sh\n");
    dir.Write("programs/sub/tool", "#!/bin/sh\n");
    dir.Write("outside/evil", "#!/bin/sh\n");
    // Both outward links lie inside the program folder by their own path, one as the last part and
    // one as a folder on the way, so only following them shows where they lead. The target of
    // link-in is relative and is resolved from the link's folder.
    fs::create_symlink(dir.path / "outside/evil", dir.path / "programs/link-out");
    fs::create_symlink(dir.path / "outside", dir.path / "programs/dir-out");
    fs::create_symlink("probe", dir.path / "programs/link-in");
    const std::string folder = (dir.path / "programs").string();
    struct Case {
        const char* module;
        bool resolved;
        bool refused; // a message (else: no such program, nothing happens)
    };
    // There are three outcomes: resolved, refused with a message, and not found without one.
    // "sub/../probe" would end inside the folder and is refused all the same, while "sub\tool" is
    // read with the backslash as a separator.
    const Case cases[] = {{"probe", true, false},          {"sub/tool", true, false},
                          {"sub\\tool", true, false},      {"link-in", true, false},
                          {"missing", false, false},       {"../outside/evil", false, true},
                          {"sub/../probe", false, true},   {"/bin/sh", false, true},
                          {"C:\\tools\\x.exe", false, true}, {"link-out", false, true},
                          {"dir-out/evil", false, true},   {"", false, true}};
    for (const Case& c : cases) {
        std::string program, why;
        EXPECT_EQ(ResolveAddinModule(folder, c.module, program, why), c.resolved) << c.module;
        EXPECT_EQ(!why.empty(), c.refused) << c.module << ": " << why;
        if (c.resolved) {
            // rfind from position 0 tests for a prefix; the added slash keeps a sibling such as
            // "programs2" from matching. The folder is made canonical because the temporary path
            // may itself run through a link.
            EXPECT_EQ(program.rfind(fs::canonical(folder).string() + "/", 0), 0u) << program;
        } else {
            EXPECT_TRUE(program.empty()) << c.module;
        }
    }
}

TEST(AddinToolConfig, ArgumentsInOrderEmptyOnesSkipped) {
    AddinMenuItem item;
    item.args = {"HWND", "", "exportsymbols", "-x two"};
    // The keywords give way to the window handle in hex and the list's path, the empty slot drops
    // out, and "-x two" stays one argument despite its space: four slots become three arguments.
    EXPECT_EQ(AddinToolArguments(item, 0x1f2e, "/tmp/torvik-1/ExportSymbols.txt"),
              (std::vector<std::string>{"0x1f2e", "/tmp/torvik-1/ExportSymbols.txt", "-x two"}));
    EXPECT_TRUE(AddinToolWantsSymbolList(item));
    item.args = {"", "a", "", ""};
    EXPECT_EQ(AddinToolArguments(item, 1, "unused"), std::vector<std::string>{"a"});
    EXPECT_FALSE(AddinToolWantsSymbolList(item));
}

std::string Steps(const AddinJob& job) {
    // Indexed by the numeric value of AddinJobCode, so the names must keep the order of that
    // enumeration.
    static const char* kNames[] = {"ZOOM", "MOVECELL", "PUSH", "CLOSE", "OPEN", "SWITCH", "RESET", "REDRAW"};
    std::string out;
    for (const AddinJobStep& s : job.steps) {
        out += (out.empty() ? "" : " ") + std::string(kNames[static_cast<int>(s.code)]);
        if (s.code == AddinJobCode::Switch) out += "(" + s.value + ")";
    }
    return out;
}

TEST(AddinJobFile, ReadsTheSteps) {
    const std::string head = "[Symbol]\nPage=START-STOP 1\nHandle=2F\n[Job]\n";
    struct Case {
        const char* name;
        std::string text;
        bool read;
        std::string steps;
        std::string why; // a part of the message; empty: none
    };
    // SWITCH takes the next item as its value, so nine items give eight steps. An unknown keyword
    // still counts as read and keeps the steps before it, with a message; a malformed text is not
    // read and yields no steps. A last line without an end is taken as a file still being written.
    const Case cases[] = {
        {"every keyword, any case",
         head + "Count=9\nitem1=zoom\nitem2=MoveCell\nitem3=PUSH\nitem4=close\nitem5=OPEN\nitem6=switch\n"
                "item7=2\nitem8=RESET\nitem9=REDRAW\n",
         true, "ZOOM MOVECELL PUSH CLOSE OPEN SWITCH(2) RESET REDRAW", ""},
        {"CR LF line ends and comments", "; a job\r\n[Job]\r\nCount=1\r\nitem1=PUSH\r\n", true, "PUSH", ""},
        {"an unknown keyword ends the job", head + "Count=3\nitem1=PUSH\nitem2=JUMP\nitem3=REDRAW\n", true, "PUSH",
         "job.ini:7: not a job keyword: JUMP"},
        {"an unknown first keyword: nothing", head + "Count=2\nitem1=FLY\nitem2=PUSH\n", true, "",
         "job.ini:6: not a job keyword: FLY"},
        {"an empty item ends the job", head + "Count=3\nitem1=PUSH\nitem3=REDRAW\n", true, "PUSH", ""},
        {"SWITCH last takes an empty value", head + "Count=1\nitem1=SWITCH\nitem2=3\n", true, "SWITCH()", ""},
        {"Count 0", head + "Count=0\nitem1=PUSH\n", true, "", ""},
        {"half-written: the last line has no end", head + "Count=2\nitem1=PUSH\nitem2=RED", false, "",
         "job.ini:7: the line has no end"},
        {"a line that is no key=value", head + "Count=1\nitem1 PUSH\n", false, "", "job.ini:6: not a key=value"},
        {"a section without ]", "[Job\nCount=1\n", false, "", "job.ini:1: a section name"},
        {"Count not a number", head + "Count=two\nitem1=PUSH\n", false, "", "job.ini:5: Count is not a number"},
    };
    for (const Case& c : cases) {
        AddinJob job;
        std::string why;
        EXPECT_EQ(ParseAddinJob(c.text, "job.ini", job, why), c.read) << c.name;
        EXPECT_EQ(Steps(job), c.steps) << c.name;
        // The message is checked apart from the result, because a job that was read can carry one
        // too.
        if (c.why.empty()) EXPECT_EQ(why, "") << c.name;
        else EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
    AddinJob job;
    std::string why;
    ASSERT_TRUE(ParseAddinJob(head + "Count=1\nitem1=ZOOM\n", "job.ini", job, why));
    EXPECT_EQ(job.page, "START-STOP 1");
    EXPECT_EQ(job.handle, "2F");
}

TEST(AddinJobFile, ClaimedOnce) {
    TempDir dir;
    const std::string path = dir.Write("TvkJob.ini", "[Job]\nCount=1\nitem1=PUSH\n");
    // The claim moves the file to another name, so a second claim of the same path finds nothing
    // and returns an empty string; one job is thus not taken twice.
    const std::string claimed = ClaimAddinJobFile(path);
    ASSERT_FALSE(claimed.empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(claimed));
    EXPECT_EQ(ClaimAddinJobFile(path), "");
}

} // namespace
