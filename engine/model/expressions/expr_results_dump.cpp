/*
 * Writes a text block about a run's remarks and expressions to the file named by an environment
 * variable, and does nothing when that is unset or empty. The block is built whole in memory:
 * module name, sorted remark lines, then either the full expression texts or one line with count
 * and hash per module. AppendTree makes the text in both modes, so a changed hash can be looked
 * into with the full texts.
 */
#include "engine/model/expressions/expr_results_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/model/expressions/expr_manager.h"
#include "engine/model/services/run_queries.h"

namespace rux {

namespace {

void AppendTree(const TBaseExpression& E, std::string& Out) {
    Out += E.DebugDisplayAsString();
    Out += " F=";
    Out += std::to_string(E.Flags());
    Out += " P=";
    Out += std::to_string(E.ParamIndex());
    Out += '\n';
    if (!E.IsTree()) return;
    for (const auto& child : static_cast<const TExpression&>(E).Children())
        if (child) AppendTree(*child, Out);
}

// FNV-1a, resumable through H: the texts of a module chain into one hash that depends on their
// order. The cast keeps bytes above 127 from being sign-extended into the upper bits.
std::uint64_t Fnv(std::string_view S, std::uint64_t H) {
    for (const char c : S) {
        H ^= static_cast<unsigned char>(c);
        H *= 1099511628211ull;
    }
    return H;
}

} // namespace

void DumpExpressionResultsIfAsked(const TExprManager& Manager) {
    const char* path = std::getenv("RUX_EXPR_RESULTS_DUMP");
    if (!path || !*path) return;
    // Presence alone counts, so even the value 0 turns the full texts on.
    const bool all = std::getenv("RUX_EXPR_RESULTS_DUMP_ALL") != nullptr;
    const TRunQueries& run = RunQueries();
    std::string block = "=== ";
    block += run.ModuleNameOfIndex(0);
    block += '\n';
    std::vector<std::string> lines;
    const TCommentsBag bag = Manager.CommentsBag();
    for (int t = 1; t < kTExprCommentTypeCount; ++t) {
        const TCommentList* list = bag.GetList(static_cast<TExprCommentType>(t));
        if (!list) continue;
        for (const TExprComment& c : list->Snapshot()) {
            std::string line = "R";
            line += std::to_string(t);
            line += ' ';
            line += run.LocToText(c.Loc);
            line += " | ";
            line += c.Msg;
            line += " | ";
            line += c.Msg2;
            lines.push_back(std::move(line));
        }
    }
    // Sorting makes the block independent of the order in which the remarks were added.
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) {
        block += l;
        block += '\n';
    }
    // Per module: count and hash of the expressions' debug texts, in list order.
    std::map<std::string, std::pair<std::int64_t, std::uint64_t>> perModule;
    const std::int32_t n = Manager.Count();
    std::string text;
    for (std::int32_t i = 0; i < n; ++i) {
        const TBaseExpression* e = Manager.RawExpression(i);
        if (!e) continue;
        text = run.LocToText(e->Loc());
        text += ' ';
        AppendTree(*e, text);
        if (all) {
            block += text;
            continue;
        }
        // The start values apply only to a module seen for the first time; an existing entry keeps
        // its count and hash.
        auto& [count, hash] =
            perModule.try_emplace(run.ModuleNameOfLocation(e->Loc()), 0, 14695981039346656037ull)
                .first->second;
        ++count;
        hash = Fnv(text, hash);
    }
    for (const auto& [module, v] : perModule) {
        block += "E ";
        block += module;
        block += ' ';
        block += std::to_string(v.first);
        block += ' ';
        block += std::to_string(v.second);
        block += '\n';
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    const char* p = block.data();
    std::size_t left = block.size();
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; an error
    // ends it and drops the rest.
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w <= 0) break;
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    ::close(fd);
}

} // namespace rux
