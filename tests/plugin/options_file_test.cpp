// The options file: what a new file holds, every key read on its own, the migration by the stored
// version, what survives a store, and the handler's rules for when the file is written.
#include "plugin/options_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/extended_ini_file.h"
#include "foundation/folder_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/user_folders.h"
#include "plugin/analyzer_option_defaults.h"
#include "plugin/option_keys.h"
#include "plugin/options_handler.h"
#include "plugin/report_sections.h"
#include "run/run_fakes.h"

namespace rux {
namespace {

using testing::TTempFolder;

// Binary mode keeps carriage returns as they are, so comparisons see the exact bytes of the file.
// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The factory settings of Rux12 on a 64-bit system with Delphi 12 in C:\Studio\23.0.
TRuxOptions Factory() {
    // The registry must be filled before SetDefaults runs, because ExcludedDirs is built from
    // RootDir: here it becomes "C:\Studio\23.0<+>", and without the entry it would be just "<+>".
    testing::TScopedRegistry registry;
    registry.Set("Software\\Embarcadero\\BDS\\23.0", "RootDir", "C:\\Studio\\23.0");
    TRuxOptions o;
    SetDefaults(o, DefaultIdeBuild(), true);
    return o;
}

// A record in which every field differs from the factory settings.
TRuxOptions Custom() {
    TRuxOptions o = Factory();
    // The loop follows the key table, so a new key gets a custom value without a change here. A
    // new kind needs its own case, or its value stays empty.
    for (const TOptionKey& key : OptionKeys()) {
        std::string value;
        switch (key.Kind) {
        case TOptionKind::okBoolean:
            // A Boolean has only two values, so a fixed one could equal the default. The flip
            // turns ShowToolbar from 1 to 0 and SuppressedLines from 0 to 1.
            value = OptionValueText(o, key) == "1" ? "0" : "1";
            break;
        case TOptionKind::okInteger:
            value = "11";
            break;
        case TOptionKind::okColour:
            value = "-5";
            break;
        case TOptionKind::okSectionSet:
            // A negative set has bit 63 on, so the sign must survive the way through text as well.
            value = "-12345";
            break;
        case TOptionKind::okRunningMode:
            value = "1";
            break;
        case TOptionKind::okThreadPriority:
            value = "3";
            break;
        case TOptionKind::okText:
            // The key's name makes each text unique, so two swapped fields are noticed; the blanks
            // at both ends show up a reader or writer that trims.
            value = " t-" + key.Key + " ";
            break;
        }
        std::string problem;
        // A fatal ASSERT_TRUE would not compile here, since it returns without a value and this
        // function has a result.
        EXPECT_TRUE(SetOptionFromUser(o, key, value, problem)) << key.Key << ": " << problem;
    }
    return o;
}

TEST(OptionsFile, ANewFileHoldsTheFactorySettingsInKeyOrder) {
    TTempFolder dir;
    const std::string path = dir.Str() + "/Rux12.ini";
    StoreOptions(path, Factory());
    // The byte comparison pins key order, number format and line ends at once. A new key or a
    // changed default therefore needs the fixture changed with it.
    EXPECT_EQ(ReadAll(path), ReadAll(std::string(RUX_FIXTURES_DIR) + "/plugin/Rux12-defaults.ini"));

    TRuxOptions read;
    // The defaults handed in are a plain record, not Factory(). Where the two agree, equality
    // alone would not show that a key was read; the origins checked below do.
    const TOptionsReadReport report = ReadOptions(path, read, TRuxOptions{});
    EXPECT_TRUE(read == Factory());
    EXPECT_TRUE(report.Problems.empty());
    EXPECT_FALSE(report.Migrated);
    // The version is no option key, as OptionKeyByName("RUXVersion") gives null, so it is the
    // store itself that writes it.
    EXPECT_EQ(report.StoredVersion, "9.12.10");
    for (TOptionOrigin origin : report.Origins)
        EXPECT_EQ(origin, TOptionOrigin::ooFile);
}

TEST(OptionsFile, EveryFieldRoundTrips) {
    TTempFolder dir;
    const std::string path = dir.Str() + "/Rux12.ini";
    const TRuxOptions custom = Custom();
    StoreOptions(path, custom);
    TRuxOptions read;
    // The custom record differs from these defaults in each keyed field, so a key that is not
    // written or not read shows up as its factory value.
    ReadOptions(path, read, Factory());
    for (const TOptionKey& key : OptionKeys())
        EXPECT_EQ(OptionValueText(read, key), OptionValueText(custom, key)) << key.Key;
    // The loop above names the key that went wrong; comparing the whole records also covers a
    // field that has no key.
    EXPECT_TRUE(read == custom);
    EXPECT_EQ(read.PrefixCONV24, " t-PrefixCONV24 "); // blanks around a value are the value's
}

// One bad value costs its own key and nothing else: each key in turn holds a value its field cannot
// take, and every other key is read as stored.
TEST(OptionsFile, ABadValueInAnyPositionCostsOnlyItsKey) {
    TTempFolder dir;
    const std::string path = dir.Str() + "/Rux12.ini";
    const TRuxOptions custom = Custom();
    const TRuxOptions factory = Factory();
    const std::span<const TOptionKey> keys = OptionKeys();
    int tried = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const TOptionKey& bad = keys[k];
        // Texts are left out because "x7" is a valid text: no single-line value would count as bad
        // for them.
        if (bad.Kind == TOptionKind::okText) continue;
        // Storing the whole record again repairs the key damaged in the round before, so each
        // round has exactly one bad value.
        StoreOptions(path, custom);
        {
            // The block ends the INI object's life before ReadOptions opens the same path.
            TExtendedIniFile ini(path, TIniValues::ivKept);
            // "x7" is no number, Boolean or enumeration value. Section sets get the empty string
            // instead, which must count as invalid and not as the empty set 0.
            ini.WriteString(bad.Section, bad.Key, bad.Kind == TOptionKind::okSectionSet ? "" : "x7");
        }
        TRuxOptions read;
        const TOptionsReadReport report = ReadOptions(path, read, factory);
        SCOPED_TRACE(bad.Key);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // With k = 3, key 3 must read as the factory value and all others as the custom one.
            // Because the two records differ in each key, a default that spreads to a neighbour
            // and a bad value that slips through are both seen.
            EXPECT_EQ(OptionValueText(read, keys[i]), OptionValueText(i == k ? factory : custom, keys[i]))
                << keys[i].Key;
            // Origins runs parallel to OptionKeys(): the entry at index i belongs to the key at
            // index i.
            EXPECT_EQ(report.Origins[i], i == k ? TOptionOrigin::ooInvalid : TOptionOrigin::ooFile);
        }
        // This must be fatal, because Problems[0] is read next and an empty list would be indexed
        // out of range.
        ASSERT_EQ(report.Problems.size(), 1u);
        EXPECT_TRUE(report.Problems[0].starts_with("[" + std::string(bad.Section) + "] " + bad.Key + ": "))
            << report.Problems[0];
        EXPECT_FALSE(report.Migrated);
        ++tried;
    }
    // The count keeps the loop from passing by skipping too much. A new key that is not a text
    // raises it, together with the total of 74 in UserValuesAreValidated.
    EXPECT_EQ(tried, 56); // 74 fields less the 18 texts
}

TEST(OptionsFile, ValuesOfEachKind) {
    TTempFolder dir;
    // Text is what goes into the file, Read the value expected back in its normal form, and Valid
    // whether the report stays without a problem. "$10" is hexadecimal and reads as 16;
    // "$FFFFFFFF" fills 32 bits and reads as -1; 9223372036854775808 is 2^63, one more than a
    // signed 64-bit integer holds, so the default stands. For "yes" the default is also 1, so only
    // the problem tells it from a valid value.
    const struct {
        std::string Key, Text, Read;
        bool Valid;
    } cases[] = {
        {"ShowToolbar", "0", "0", true},
        {"ShowToolbar", "-3", "1", true}, // any integer but 0 is true
        {"ShowToolbar", "yes", "1", false},
        {"NormalSize", "$10", "16", true},
        {"NormalSize", "99999999999", "8", false},
        {"AlertBackColor", "-1", "-1", true},
        {"AlertBackColor", "$FFFFFFFF", "-1", true},
        {"RunningMode", "4", "4", true},
        {"RunningMode", "5", "4", false}, // out of range: the default
        {"RunningMode", "-1", "4", false},
        {"ThreadPriority", "4", "4", true},
        {"ThreadPriority", "200", "0", false},
        {"WarningsReportSections", "-1", "-1", true},
        {"WarningsReportSections", "9223372036854775807", "9223372036854775807", true},
        {"WarningsReportSections", "9223372036854775808", "9222799122577225047", false},
        {"WarningsReportSections", "1.5", "9222799122577225047", false},
        {"MemoryReportSections", "$FFFFFFFFFFFFFFFF", "-1", true},
        {"SuppressedLineMarker", "", "", true}, // present and empty: empty, not the default
        {"SubprogramDisplay", " routine ", " routine ", true},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh file. The current version in it keeps the migration away,
        // which would otherwise add sections to the sets under test.
        const std::string path = dir.Write("Rux12.ini", "[General]\nRUXVersion=9.12.10\n");
        {
            TExtendedIniFile ini(path, TIniValues::ivKept);
            // OptionKeyByName gives null for an unknown name, so a mistyped key in the table would
            // be dereferenced here. ivKept writes the blanks of " routine " as they are.
            ini.WriteString(OptionKeyByName(c.Key)->Section, c.Key, c.Text);
        }
        TRuxOptions read;
        const TOptionsReadReport report = ReadOptions(path, read, Factory());
        EXPECT_EQ(OptionValueText(read, *OptionKeyByName(c.Key)), c.Read) << c.Key << "=" << c.Text;
        EXPECT_EQ(report.Problems.empty(), c.Valid) << c.Key << "=" << c.Text;
    }
}

TEST(OptionsFile, MigrationByTheStoredVersion) {
    TTempFolder dir;
    // A missing version and an empty one are treated alike, as older than any known version. All
    // four files hold the same two empty sets, so the version alone decides the outcome.
    const struct {
        std::string File;
        bool Migrated;
    } cases[] = {
        {"[Reports]\nWarningsReportSections=0\nConventionReportSections=0\n", true},
        {"[General]\nRUXVersion=\n[Reports]\nWarningsReportSections=0\nConventionReportSections=0\n", true},
        {"[General]\nRUXVersion=9.9.2\n[Reports]\nWarningsReportSections=0\nConventionReportSections=0\n",
         true},
        {"[General]\nRUXVersion=9.12.10\n[Reports]\nWarningsReportSections=0\nConventionReportSections=0\n",
         false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Write("Rux12.ini", c.File);
        TRuxOptions read;
        const TOptionsReadReport report = ReadOptions(path, read, Factory());
        EXPECT_EQ(report.Migrated, c.Migrated) << c.File;
        // Both sets are stored as 0, so a selected section can only come from the migration.
        // WARN63 and CONV31 are added for an empty version as well as for 9.9.2; WARN1 and CONV1
        // are added for neither.
        EXPECT_EQ(IsSectionSelected(read, *ReportSectionByCode("WARN63")), c.Migrated) << c.File;
        EXPECT_EQ(IsSectionSelected(read, *ReportSectionByCode("CONV31")), c.Migrated) << c.File;
        EXPECT_FALSE(IsSectionSelected(read, *ReportSectionByCode("WARN1"))) << c.File;
        EXPECT_FALSE(IsSectionSelected(read, *ReportSectionByCode("CONV1"))) << c.File;
        const auto changed = [&](std::string_view Key) {
            // OptionKeyByName points into the array behind OptionKeys(), so the difference of the
            // two pointers is the key's index, which also indexes ChangedByMigration. The name
            // must be a known key, since null has no place in that array.
            return report.ChangedByMigration[OptionKeyByName(Key) - OptionKeys().data()];
        };
        EXPECT_EQ(changed("WarningsReportSections"), c.Migrated) << c.File;
        EXPECT_FALSE(changed("MemoryReportSections")) << c.File;
        EXPECT_FALSE(changed("StrongWarningsReportSections")) << c.File; // the default holds them already
    }
    // A section the migration names, switched off in a 9.9 file, comes back once; after a store it
    // stays off.
    const std::string path =
        dir.Write("Rux12.ini", "[General]\nRUXVersion=9.9.2\n[Reports]\nWarningsReportSections=0\n");
    TRuxOptions read;
    ReadOptions(path, read, Factory());
    // Section n sits at bit n - 1, so WARN63, the one warning added for 9.9.2, is bit 62. The 1
    // must be 64 bits wide, as shifting a 32-bit int that far is undefined.
    EXPECT_EQ(read.WarnReportSections, std::int64_t{1} << 62);
    read.WarnReportSections = 0;
    // The store writes the current version into the file, so the next read does not migrate. If
    // the old version stayed, each read would switch WARN63 on again against the user's choice.
    StoreOptions(path, read);
    ReadOptions(path, read, Factory());
    EXPECT_EQ(read.WarnReportSections, 0);
}

TEST(OptionsFile, KeysCommentsAndSectionsOfOthersSurviveAStore) {
    TTempFolder dir;
    const std::string path = dir.Write("Rux12.ini", "; my options\n"
                                                    "[General]\n"
                                                    "; keep this\n"
                                                    "MyOwnKey= mine \n"
                                                    "ShowToolbar=0\n"
                                                    "[Mine]\n"
                                                    "A=1\n");
    TRuxOptions o = Factory();
    // The opposite of the stored 0, so the store has to change a line in the middle of a section
    // it otherwise leaves alone.
    o.ShowToolbar = true;
    StoreOptions(path, o);
    const TExtendedIniFile ini(path, TIniValues::ivKept);
    EXPECT_EQ(ini.ReadString("General", "MyOwnKey", ""), " mine ");
    EXPECT_EQ(ini.ReadString("Mine", "A", ""), "1");
    EXPECT_EQ(ini.ReadString("General", "ShowToolbar", ""), "1");
    const std::string text = ReadAll(path);
    // The input has bare line feeds and the stored file has CR LF throughout this part, so the
    // lines of others keep their text and order but not their line ends.
    EXPECT_TRUE(text.starts_with("; my options\r\n[General]\r\n; keep this\r\nMyOwnKey= mine \r\n")) << text;
}

// A text with a line break would inject keys: the store is refused and the file stays as it was.
TEST(OptionsFile, LineBreaksInTextsAreRefused) {
    TTempFolder dir;
    const std::string path = dir.Str() + "/Rux12.ini";
    StoreOptions(path, Factory());
    const std::string before = ReadAll(path);
    // The three texts cover CR LF, LF alone and CR alone. Written as it stands, the first would
    // end the ExcludedDirs line and add a line SuppressedLines=1 that the next read takes for a
    // setting.
    for (std::string text : {"C:\\Lib\r\nSuppressedLines=1", "a\nb", "a\r"}) {
        TRuxOptions o = Factory();
        o.ExcludedDirs = text;
        EXPECT_THROW(StoreOptions(path, o), EIniValueError);
        // The record starts afresh so that ExcludedDirs is valid again and the exception can only
        // come from LastInformedVersion, a text the engine never receives.
        o = Factory();
        o.LastInformedVersion = text;
        EXPECT_THROW(StoreOptions(path, o), EIniValueError);
        std::string problem;
        // A value from the user is refused with a message and not an exception, before it gets
        // into the record.
        EXPECT_FALSE(SetOptionFromUser(o, *OptionKeyByName("PrefixCONV24"), text, problem));
        EXPECT_EQ(problem, "a value must be a single line: it holds a line break");
    }
    // Six stores have failed by now, two for each text. The check must therefore come before the
    // file is first touched, or a partly written file would be left.
    EXPECT_EQ(ReadAll(path), before);
}

TEST(OptionsFile, UserValuesAreValidated) {
    TRuxOptions o;
    std::string problem;
    const auto set = [&](std::string_view key, std::string_view value) {
        // Clearing the message first keeps the text of an earlier refusal from satisfying a later
        // check.
        problem.clear();
        return SetOptionFromUser(o, *OptionKeyByName(key), value, problem);
    };
    // Keys are found whatever their case, and enumerations are accepted by name as well as by
    // number.
    EXPECT_TRUE(set("runningmode", "rmDLL"));
    EXPECT_EQ(o.RunningMode, TRuxRunningMode::rmDLL);
    EXPECT_TRUE(set("ThreadPriority", "tHighest"));
    EXPECT_EQ(o.ThreadPriority, TRuxThreadPriority::tHighest);
    EXPECT_TRUE(set("ShowToolbar", "false"));
    EXPECT_FALSE(o.ShowToolbar);
    EXPECT_FALSE(set("ShowToolbar", "maybe"));
    EXPECT_EQ(problem, "\"maybe\" is not a Boolean (1 or 0)");
    EXPECT_FALSE(set("RunningMode", "7"));
    EXPECT_EQ(problem, "\"7\" is not a running mode (0 to 4)");
    // Here 65 characters are refused and 64 accepted. FillAnalyzerOptions would cut the longer
    // text to 64, so the refusal tells the user of a loss at the moment of entry.
    EXPECT_FALSE(set("SubprogramDisplay", std::string(65, 'r')));
    EXPECT_EQ(problem, "the engine takes at most 64 characters of SubprogramDisplay, and this value has 65");
    EXPECT_TRUE(set("SubprogramDisplay", std::string(64, 'r')));
    EXPECT_FALSE(set("ExcludedDirs", std::string(4097, 'd')));
    EXPECT_TRUE(set("ExcludedDirs", std::string(4096, 'd')));
    EXPECT_TRUE(set("LastInformedVersion", std::string(5000, 'v'))); // stays in the plug-in
    EXPECT_EQ(OptionKeyByName("RUXVersion"), nullptr);
    EXPECT_EQ(OptionKeys().size(), 74u);
}

TEST(OptionsHandler, FirstStartWithoutAFile) {
    TTempFolder dir;
    const std::string path = dir.Str() + "/Rux12.ini";
    {
        // The block makes the destructor run before the check for the file, because it is the
        // destructor that would write.
        TRuxOptionsHandler handler(DefaultIdeBuild(), path);
        EXPECT_TRUE(handler.GetOptions() == handler.Defaults());
        EXPECT_FALSE(handler.IsDirty());
        EXPECT_FALSE(handler.FileRead());
        EXPECT_TRUE(handler.AnyRunnableItems());
        EXPECT_EQ(handler.GetFolder(), dir.Str());
        EXPECT_EQ(handler.GetFileName(), "Rux12.ini");
    }
    EXPECT_FALSE(std::filesystem::exists(path)); // nothing is written at shutdown
}

TEST(OptionsHandler, WritesOnlyWhenARecordWasHandedIn) {
    TTempFolder dir;
    const std::string path = dir.Write("Rux12.ini", "[General]\nRUXVersion=9.12.10\nShowToolbar=0\n");
    const auto stamp = std::filesystem::last_write_time(path);
    { TRuxOptionsHandler handler(DefaultIdeBuild(), path); }
    // A handler that was only built and destroyed has not touched the file, although the file
    // lacks most keys.
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
    {
        TRuxOptionsHandler handler(DefaultIdeBuild(), path);
        EXPECT_FALSE(handler.GetOptions().ShowToolbar);
        // The call itself sets the mark; the records are not compared. The write follows when the
        // handler is destroyed at the end of the block.
        handler.SetOptions(handler.GetOptions()); // unchanged, still written
        EXPECT_TRUE(handler.IsDirty());
    }
    // InformNewVersions was not in the file at first, so finding it shows that the whole record
    // was written. ShowToolbar=0 shows that the value read, not the default 1, went back.
    EXPECT_NE(ReadAll(path).find("InformNewVersions=1"), std::string::npos);
    EXPECT_NE(ReadAll(path).find("ShowToolbar=0"), std::string::npos);

    // A save that fails keeps the mark, so that a later one tries again.
    TRuxOptionsHandler lost(DefaultIdeBuild(), dir.Str() + "/missing/Rux12.ini");
    lost.SetOptions(lost.GetOptions());
    EXPECT_THROW(lost.SaveOptions(), EFileError);
    EXPECT_TRUE(lost.IsDirty());
    // Without this the destructor would find the mark still set and try once more to save into the
    // missing folder.
    lost.SetIsDirty(false);
}

// A file that cannot be decoded, or that holds a bad section set, never costs the rest: the handler
// keeps the factory settings or the keys it could read, and is not dirty.
TEST(OptionsHandler, DamagedFilesLoseNothingElse) {
    TTempFolder dir;
    // The leading three bytes mark the file as UTF-8, in which 0xFF and 0xFE never occur. Decoding
    // fails for the file as a whole, so no key of it is taken.
    const std::string broken = dir.Write("broken.ini", "\xEF\xBB\xBF[General]\nShowToolbar=\xFF\xFE\n");
    TRuxOptionsHandler a(DefaultIdeBuild(), broken);
    EXPECT_FALSE(a.ReadError().empty());
    EXPECT_TRUE(a.GetOptions() == a.Defaults());
    // A dirty handler would write when destroyed and replace the user's damaged file with factory
    // settings.
    EXPECT_FALSE(a.IsDirty());

    // The bad set comes first, with one good key behind it in the same section and another in the
    // next section, so a reader that stops at the first problem loses both.
    const std::string empty = dir.Write("empty.ini", "[General]\nRUXVersion=9.12.10\n[Reports]\n"
                                                     "ConventionReportSections=\nPrefixCONV24=p\n"
                                                     "[Display]\nNormalFontName=Courier\n");
    TRuxOptionsHandler b(DefaultIdeBuild(), empty);
    EXPECT_EQ(b.GetOptions().PrefixCONV24, "p");
    EXPECT_EQ(b.GetOptions().Normal.FontName, "Courier");
    EXPECT_EQ(b.GetOptions().ConvReportSections, 2021654527);
    ASSERT_EQ(b.ReadReport().Problems.size(), 1u);
    EXPECT_EQ(b.ReadReport().Problems[0],
              "[Reports] ConventionReportSections: \"\" is not a 64-bit integer; the default is used");
    EXPECT_FALSE(b.IsDirty());
}

// The plug-in's own handler prepares the user's folders, as its start-up does, and finds its file there.
TEST(OptionsHandler, ThePlugInsHandlerUsesTheUserFolders) {
    TTempFolder home;
    auto folders = std::make_shared<TFakeUserFolders>();
    folders->Set(CSIDL_APPDATA, home.Str() + "/data");
    folders->Set(CSIDL_PERSONAL, home.Str() + "/documents");
    SetActiveUserFolders(folders);
    ClearUserFolders();
    home.Write("data/Torvane/Ruleguard/Rux11.ini", "[General]\nRUXVersion=9.12.10\nShowToolbar=0\n");
    {
        // Without a path the constructor works out its own from the build's name, here Rux11.ini
        // below the application-data folder.
        TRuxOptionsHandler handler(*IdeBuildByName("11"));
        EXPECT_EQ(handler.GetPath(), home.Str() + "/data/Torvane/Ruleguard/Rux11.ini");
        EXPECT_FALSE(handler.GetOptions().ShowToolbar);
        // The test never creates this folder, so its presence shows that building the handler did.
        EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "documents" / "Ruleguard"));
    }
    ClearUserFolders();
    // The fake is taken out only after the handler's block has ended, so the handler has its
    // folders for its whole life and later tests do not inherit them.
    SetActiveUserFolders(nullptr);
}

TEST(OptionsFile, ThePlaceOfTheFile) {
    TFakeUserFolders* fake = nullptr;
    auto folders = std::make_shared<TFakeUserFolders>();
    // The plain pointer allows the fake to be changed after it is handed over; it stays valid
    // because folders still owns the object.
    fake = folders.get();
    SetActiveUserFolders(folders);
    // With no folder to build on, the result is the bare file name, which is relative to the
    // current directory.
    EXPECT_EQ(OptionsFilePath(DefaultIdeBuild()), "Rux12.ini"); // no application-data folder
    // The folder is set after a first call has already answered without it, so OptionsFilePath
    // must ask again each time and not keep its first answer.
    fake->Set(CSIDL_APPDATA, "/home/u/.local/share");
    EXPECT_EQ(OptionsFilePath(DefaultIdeBuild()), "/home/u/.local/share/Torvane/Ruleguard/Rux12.ini");
    EXPECT_EQ(OptionsFilePath(*IdeBuildByName("10.4")), "/home/u/.local/share/Torvane/Ruleguard/Rux10.4.ini");
    EXPECT_EQ(OptionsFilePath(*IdeBuildByName("XE")), "/home/u/.local/share/Torvane/Ruleguard/RuxXE.ini");
    SetActiveUserFolders(nullptr);
}

} // namespace
} // namespace rux
