// Lexer throughput: the tokenizers alone, tokenizing with name interning as the parser does it, and
// the statement buffer. The corpus is every Pascal source below the folder named by RUX_LEXER_CORPUS
// (for example /usr/share/fpcsrc/3.2.2/packages); without it a generated body of Delphi code is used.
// Rates are reported in lines per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/parser/keywords.h"
#include "engine/parser/statement_buffer.h"
#include "engine/parser/tokenizer.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {
namespace {

// The corpus is loaded into memory once, when a benchmark first asks for it, so no timed loop
// reads a file. The tokenizing and statement benchmarks then go through all of its modules in each
// iteration, with one tokenizer that is initialized again for each text. After the loop they hand
// their state to Report, which turns the shared line and byte totals into rates. The keyword
// benchmark stands apart: it looks up a fixed list of words and counts items instead of lines.
struct TCorpus {
    std::vector<std::string> Modules;
    int64_t Lines = 0;
    int64_t Bytes = 0;
};

// The extension keeps its dot and is lower-cased first, so "UNIT1.PAS" matches ".pas" too.
bool IsPascalSource(const std::filesystem::path& Path) {
    std::string ext = Path.extension().string();
    for (char& c : ext)
        c = AsciiLower(c);
    return ext == ".pas" || ext == ".pp" || ext == ".inc" || ext == ".dpr" || ext == ".dpk" || ext == ".lpr";
}

// A deterministic body of Delphi code: classes, methods, statements, strings, numbers and comments.
std::string GeneratedUnit(int Index) {
    std::ostringstream o;
    o << "unit Generated" << Index
      << ";\n\n{$R *.dfm}\n\ninterface\n\nuses\n  System.SysUtils, System.Classes;\n\n"
      << "type\n";
    // Both loops run over the same twenty numbers, so each method body below has its class
    // declared here.
    for (int c = 0; c < 20; ++c) {
        o << "  TWidget" << c << " = class(TComponent)\n  private\n    FCount: Integer;\n    FName: string;\n"
          << "    FItems: TList<TObject>;\n  public\n    constructor Create(AOwner: TComponent); override;\n"
          << "    function Compute(const AValue: Double; Index: Integer): Int64; virtual;\n"
          << "    property Count: Integer read FCount write FCount default 0;\n  end;\n\n";
    }
    o << "implementation\n\n";
    for (int c = 0; c < 20; ++c) {
        // The quotes are doubled as Pascal escapes them: for c = 3 the line reads FName := 'Widget
        // ''3'''; and gives the tokenizer a string with quotes inside.
        o << "constructor TWidget" << c
          << ".Create(AOwner: TComponent);\nbegin\n  inherited Create(AOwner);\n"
          << "  FItems := TList<TObject>.Create; // owned\n  FName := 'Widget ''" << c << "''';\nend;\n\n"
          << "function TWidget" << c << ".Compute(const AValue: Double; Index: Integer): Int64;\nvar\n"
          << "  I, Total: Integer;\nbegin\n  Total := 0;\n  { sum the items }\n"
          << "  for I := 0 to FItems.Count - 1 do\n  begin\n    if (I mod 3 = 0) and (AValue > 1.5e3) then\n"
          << "      Inc(Total, I * $FF)\n    else\n      Total := Total + Round(AValue * 2.25);\n  end;\n"
          << "  case Index of\n    0..9: Result := Total;\n    10: Result := -1;\n  else\n"
          << "    Result := Length(FName) + Ord(#13) + Ord('x');\n  end;\nend;\n\n";
    }
    o << "end.\n";
    return o.str();
}

TCorpus LoadCorpus() {
    TCorpus corpus;
    if (const char* folder = std::getenv("RUX_LEXER_CORPUS")) {
        std::error_code ec;
        // The error code overloads keep the walk from throwing. A folder that cannot be opened
        // gives no modules, and an error on the way ends the walk with the modules read so far.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || !IsPascalSource(it->path())) continue;
            // Binary mode leaves line ends and all other bytes as they are in the file.
            std::ifstream in(it->path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            corpus.Modules.push_back(std::move(text));
        }
    }
    // This also covers a folder that is set but cannot be read or holds no Pascal source.
    if (corpus.Modules.empty())
        for (int i = 0; i < 200; ++i)
            corpus.Modules.push_back(GeneratedUnit(i));
    for (const std::string& m : corpus.Modules) {
        // The part after the last newline counts as a line, even when it is empty: "a\nb\n" gives
        // 3, and an empty module gives 1.
        corpus.Lines += std::count(m.begin(), m.end(), '\n') + 1;
        corpus.Bytes += static_cast<int64_t>(m.size());
    }
    return corpus;
}

// The static is built on the first call and lives until the program ends, so callers may keep the
// reference. The environment variable is read only that once.
const TCorpus& Corpus() {
    static const TCorpus corpus = LoadCorpus();
    return corpus;
}

// Must be called after the timed loop, when iterations() holds the final count. The rate counter
// is divided by the measured seconds: 1000 lines in 3 iterations over 2 seconds give 1500 lines/s.
void Report(benchmark::State& State) {
    const TCorpus& c = Corpus();
    State.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(c.Lines) * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
    State.counters["lines"] = static_cast<double>(c.Lines);
    State.SetBytesProcessed(c.Bytes * State.iterations());
}

// Module texts that stop with a "Line too long" error are counted as read up to the error.
template <typename F> void ForEachToken(TAnsiTokenizer& Tokenizer, const std::string& Text, F OnToken) {
    Tokenizer.Initialize(Text);
    // An exception ends only the current text; the tokens handed out before it stay counted, and
    // the caller goes on with the next module. The try block also covers OnToken, so whatever a
    // callback throws as std::exception ends the text silently.
    try {
        for (;;) {
            TToken token;
            TCodeKind keyword;
            std::string_view s;
            Tokenizer.NextToken(token, keyword, s);
            // The end token is not passed on, so callers count real tokens only.
            if (token == TToken::toEndOfFile) return;
            OnToken(token, keyword, s);
        }
    } catch (const std::exception&) {
    }
}

void Tokenize(benchmark::State& State, TCompilerVersion Compiler) {
    const TCorpus& c = Corpus();
    auto tokenizer = CreateCompilerTokenizer(Compiler);
    int64_t tokens = 0;
    for (auto _ : State) {
        for (const std::string& m : c.Modules)
            ForEachToken(*tokenizer, m, [&](TToken, TCodeKind, std::string_view) { ++tokens; });
    }
    benchmark::DoNotOptimize(tokens);
    Report(State);
}

void BM_TokenizeUtf8(benchmark::State& State) {
    Tokenize(State, TCompilerVersion::D12Win64);
}
// Differs from the benchmark above in the compiler version alone, so the two rates can be compared
// directly.
void BM_TokenizeAnsi(benchmark::State& State) {
    Tokenize(State, TCompilerVersion::D7);
}

// What the parser does per token: identifiers that are no fixed keyword get the name key of their
// lower-cased text.
void BM_TokenizeAndInternNames(benchmark::State& State) {
    const TCorpus& c = Corpus();
    // Reset once before the loop and not per iteration: the first pass enters the names, and later
    // passes mostly look up names that are already there.
    ResetNameTable();
    auto tokenizer = CreateCompilerTokenizer(TCompilerVersion::D12Win64);
    // Shared by all tokens so that its capacity is reused; once it fits the longest identifier,
    // lower-casing allocates nothing more.
    std::string lower;
    int64_t keys = 0;
    for (auto _ : State) {
        for (const std::string& m : c.Modules)
            ForEachToken(*tokenizer, m, [&](TToken token, TCodeKind keyword, std::string_view s) {
                if (token != TToken::toSymbol || IsFixedKeyword(keyword)) return;
                lower.assign(s);
                for (char& ch : lower)
                    ch = AsciiLower(ch);
                keys += InternName(lower);
            });
    }
    benchmark::DoNotOptimize(keys);
    Report(State);
    // The keys were only summed, so none is used after the table is gone.
    FreeNameTable();
}

void BM_StatementBuffer(benchmark::State& State) {
    const TCorpus& c = Corpus();
    auto tokenizer = CreateCompilerTokenizer(TCompilerVersion::D12Win64);
    // Works on the tokenizer by reference, so the tokenizer is declared first and destroyed last.
    TStatementBuf buf(*tokenizer);
    int64_t statements = 0;
    for (auto _ : State) {
        for (const std::string& m : c.Modules) {
            tokenizer->Initialize(m);
            // Drops what the previous module left in the buffer, which may have stopped in the
            // middle of a statement.
            buf.Clear();
            try {
                // The test looks at the last token loaded, so it needs a Fill before it. The Fill
                // that reaches the end of the file is counted too, while one that throws is not.
                do {
                    buf.Fill();
                    ++statements;
                } while (buf.TokenAt(buf.NumLoaded() - 1) != TToken::toEndOfFile);
            } catch (const std::exception&) {
            }
        }
    }
    benchmark::DoNotOptimize(statements);
    Report(State);
}

void BM_KeywordKindOf(benchmark::State& State) {
    const TKeywordTable table(TCompilerVersion::D12Win64);
    const std::string_view words[] = {"begin", "Result",    "FItems", "implementation", "I",      "TWidget",
                                      "end",   "inherited", "AValue", "string",         "Create", "x"};
    int64_t n = 0;
    for (auto _ : State)
        for (std::string_view w : words)
            n += static_cast<int>(table.KeywordKindOf(w));
    benchmark::DoNotOptimize(n);
    // One item is one word: 1000 iterations over the twelve words count as 12000 lookups.
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(std::size(words)));
}

BENCHMARK(BM_TokenizeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeAnsi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeAndInternNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordKindOf);

} // namespace
} // namespace rux
