// A run of source modules over units in a temporary folder, with a small parser that understands just
// enough Pascal for module examination: the heading, the two uses clauses ("uses A, B in 'b.pas';"), the
// word implementation, and "fail;" to raise a syntax error. Every pass it makes is written to a log
// ("intf A", "impl A", "form A <first form line>") so that tests can compare the order of a whole parse.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/structures/code_structures.h"
#include "engine/run/modules/module_parser.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/modules/source_module_run.h"
#include "engine/run/modules/uses_in_units.h"
#include "engine/run/preprocess/directive_handler.h"
#include "engine/run/project/namespace_handler.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/windows_path.h"
#include "foundation/pointer_payload.h"

namespace rux::testing {

// Stands in for the real parser of one module. The uses pass fills the lists of the module, the
// later passes append to a log that the parsers of a run share, so the log shows their order
// across modules. The log is held by reference and must outlive the parser.
class TFakeModuleParser final : public TModuleParser {
public:
    TFakeModuleParser(const TModuleParserSetup& Setup, std::vector<std::string>& Log)
        : FName(Setup.ModuleName), FUses(*Setup.Uses), FLog(Log) {}

    void SetReported(bool Value) override { FReported = Value; }
    // Reads one uses clause per call: the interface clause with Intf true, the implementation
    // clause with false. Each call splits the source anew and keeps no position from the call
    // before.
    void ParseForUses(std::string_view Source, bool Intf, bool IsDPR, bool IsDPK) override {
        const std::vector<TWord> words = Words(Source);
        std::size_t i = 0;
        if (!words.empty()) {
            const std::string first = AsciiLowerCase(words[0].Text);
            FIsMain = IsDPR || IsDPK || first == "program" || first == "library" || first == "package";
        }
        // Without the word this is words.size(), so for a program the interface pass reaches to
        // the end of the source.
        const std::size_t implementation = Find(words, "implementation", 0);
        if (Intf) {
            // Added before the early return below, so a module without a uses clause still depends
            // on System. Line -1 tells it from names that stand in the source.
            Add(FUses.UsesIntf, FUses.UsesIntfLines, FUses.UsesIntfNamespaces, "System", -1);
            FUses.StatusUsesIntf->Add(usNotUsed);
        } else {
            if (implementation == words.size()) throw EOwnHandledError("Implementation expected in " + FName);
            i = implementation + 1;
        }
        const std::size_t end = Intf ? implementation : words.size();
        const std::size_t uses = Find(words, "uses", i);
        // The implementation clause counts only if uses is the very next word after
        // implementation; the interface clause may stand anywhere before that word.
        if (uses >= end || (!Intf && uses != i)) return;
        for (std::size_t k = uses + 1; k < words.size() && words[k].Text != ";"; ++k) {
            if (words[k].Text == ",") continue;
            if (AsciiLowerCase(words[k].Text) == "in" && k + 1 < words.size()) {
                // For "B in 'b.pas'" the name B was already added in the previous round, so just
                // its path is recorded here. The extra step passes over the quoted path, which
                // would otherwise be taken for a unit name.
                UsesInUnits().Add(words[k - 1].Text, Unquoted(words[k + 1].Text));
                ++k;
                continue;
            }
            if (Intf)
                Add(FUses.UsesIntf, FUses.UsesIntfLines, FUses.UsesIntfNamespaces, words[k].Text,
                    words[k].Line);
            else
                Add(FUses.UsesImpl, FUses.UsesImplLines, FUses.UsesImplNamespaces, words[k].Text,
                    words[k].Line);
        }
    }
    void ParseInterface(std::string_view Source, TModuleIndex, bool, bool) override {
        // Checked before the log entry is made, so a pass that ends in a syntax error leaves no
        // trace in the log.
        Fail(Source, false);
        FLog.push_back("intf " + FName);
    }
    void ParseImplementation(std::string_view Source) override {
        Fail(Source, true);
        const std::vector<TWord> words = Words(Source);
        const std::size_t implementation = Find(words, "implementation", 0);
        if (implementation < words.size()) FImplementationLine = words[implementation].Line;
        FLog.push_back("impl " + FName);
    }
    std::int32_t ImplementationLine() const override { return FImplementationLine; }
    bool IsMainModule() const override { return FIsMain; }
    void ReleaseEarly() override {}
    void ParseFormFile(std::string_view FormText, TModuleIndex, std::string_view) override {
        // The first line ends at the carriage return. Text without one is logged whole, because
        // substr accepts npos as a length.
        const std::size_t eol = FormText.find('\r');
        FLog.push_back("form " + FName + " " + std::string(FormText.substr(0, eol)));
    }

    bool Reported() const { return FReported; }

private:
    struct TWord {
        std::string Text;
        std::int32_t Line;
    };
    // Splits the source into words with zero-based line numbers. A comma, a semicolon or a leading
    // dot is a word of its own, but a dot inside a word stays there, so System.SysUtils is one
    // word. Quoted text is one word with its quotes. Pascal comments are not recognised: a uses or
    // fail inside one counts as code.
    static std::vector<TWord> Words(std::string_view s) {
        std::vector<TWord> words;
        std::int32_t line = 0;
        for (std::size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == '\n') ++line;
            if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
                ++i;
                continue;
            }
            if (c == ',' || c == ';' || c == '.') {
                words.push_back({std::string(1, c), line});
                ++i;
                continue;
            }
            std::size_t j = i;
            if (c == '\'') {
                j = s.find('\'', i + 1);
                // An unclosed quote takes the rest of the source. In both branches j ends up
                // beyond i, so the loop always moves on.
                j = j == std::string_view::npos ? s.size() : j + 1;
            } else {
                while (j < s.size() && s[j] != ' ' && s[j] != '\r' && s[j] != '\n' && s[j] != ',' &&
                       s[j] != ';')
                    ++j;
            }
            words.push_back({std::string(s.substr(i, j - i)), line});
            i = j;
        }
        return words;
    }
    // Returns the size of the list when the word is missing, so callers can use the result
    // directly as an end bound. Case is ignored.
    static std::size_t Find(const std::vector<TWord>& w, std::string_view word, std::size_t from) {
        for (std::size_t i = from; i < w.size(); ++i)
            if (SameTextAscii(w[i].Text, word)) return i;
        return w.size();
    }
    static std::string Unquoted(std::string s) {
        if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') return s.substr(1, s.size() - 2);
        return s;
    }
    // Keeps the three lists parallel: the entry at an index in one belongs to the same unit in the
    // others, so they must grow together.
    static void Add(const IAutoStringList& names, const IAutoStringList& lines, const IAutoStringList& spaces,
                    const std::string& name, std::int32_t line) {
        names->AddObject(name, IntToPtr(-1));
        lines->AddObject(std::to_string(line), IntToPtr(-1));
        spaces->Add(name);
    }
    // Throws if the word fail stands in the half being parsed: before implementation for the
    // interface, after it for the other pass. In "interface fail; implementation" the interface
    // pass throws and the implementation pass does not.
    void Fail(std::string_view Source, bool Implementation) const {
        const std::vector<TWord> words = Words(Source);
        const std::size_t implementation = Find(words, "implementation", 0);
        const std::size_t fail = Find(words, "fail", Implementation ? implementation : 0);
        if (fail < (Implementation ? words.size() : implementation))
            throw EOwnHandledError("Syntax error in " + FName);
    }

    std::string FName;
    TModuleUses FUses;
    std::vector<std::string>& FLog;
    bool FReported = false;
    bool FIsMain = false;
    std::int32_t FImplementationLine = 0;
};

// Holds all that a run needs and outlives it. Write the files first, then call Examine, or
// StartRun to drive the run by hand, then look at the log and the modules.
class TSourceModuleWorld {
public:
    TSourceModuleWorld() {
        // The list of uses-clause paths is shared by the process, so entries of an earlier world
        // would lead this one to files in another folder.
        UsesInUnits().Clear();
        ClearHostPathCache();
        Globals.SetCompiler(TCompilerVersion::D12Win64);
        Globals.SetBreakOnMissingInc(false);
    }
    ~TSourceModuleWorld() {
        // The run goes first, as it holds pointers to Globals and Structures and a factory that
        // refers to this object.
        Run.reset();
        UsesInUnits().Clear();
    }

    // Writes a file below the folder; "\n" line ends.
    std::string Write(const std::string& Relative, std::string_view Text) {
        return Dir.Write(Relative, Text);
    }
    std::string PathOf(const std::string& Relative) const { return (Dir.Path() / Relative).string(); }

    // Starts the run over the main source (relative to the folder) and examines it; returns "" or the
    // message of the error that ended the parse.
    std::string Examine(const std::string& MainRelative) {
        // Makes a new run each time, while Log and ParsersMade go on from the previous one.
        StartRun(MainRelative);
        try {
            Run->ExamineStartModule(PathOf(MainRelative));
        } catch (const ERuxError& e) {
            return e.what();
        }
        return {};
    }
    void StartRun(const std::string& MainRelative) {
        TModuleRunContext context;
        context.Globals = &Globals;
        context.MainFileDir = ExtractFileDir(PathOf(MainRelative));
        context.DirHandler = DirHandler;
        context.NamespaceHandler = Namespaces;
        context.Structures = &Structures;
        context.AllSourceObjects = std::make_shared<TAllSourceObjects>();
        // The factory captures this, so the world must stay at its address while a run exists.
        context.ParserFactory = [this](const TModuleParserSetup& Setup) -> std::unique_ptr<TModuleParser> {
            ++ParsersMade;
            return std::make_unique<TFakeModuleParser>(Setup, Log);
        };
        // Handed over when the run is made, so a test has to set FormReader before StartRun or
        // Examine.
        context.FormReader = FormReader;
        Run = std::make_unique<TSourceModuleRun>(std::move(context));
    }
    std::string JoinedLog() const {
        std::string s;
        for (const std::string& l : Log) {
            if (!s.empty()) s += ", ";
            s += l;
        }
        return s;
    }
    // Needs a started run: Run is null until StartRun, and this dereferences it. Module depends on
    // it too.
    TSourceModuleList& Modules() { return Run->Modules(); }
    TSourceModule* Module(std::string_view Name) {
        const std::int32_t i = Modules().IndexOf(Name);
        return i < 0 ? nullptr : Modules().GetSrcModule(i);
    }

    TTempFolder Dir;
    TAnalysisGlobals Globals;
    // Built for the same compiler that the constructor sets in Globals; a test that changes one
    // should change the other.
    IDirectiveHandler DirHandler = std::make_shared<TDirectiveHandler>(TCompilerVersion::D12Win64, "",
                                                                       std::vector<std::string>{"H+"}, "");
    INamespaceHandler Namespaces = std::make_shared<TNamespaceHandler>();
    TCodeStructures Structures;
    TFormFileReader FormReader;
    std::vector<std::string> Log;
    int ParsersMade = 0;
    std::unique_ptr<TSourceModuleRun> Run;
};

} // namespace rux::testing
