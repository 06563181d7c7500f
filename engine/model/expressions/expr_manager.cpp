#include "engine/model/expressions/expr_manager.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/expressions/expr_checks.h"
#include "engine/model/expressions/expr_model_facts.h"
#include "engine/model/expressions/expr_results_dump.h"
#include "engine/model/expressions/expression_elements.h"
#include "engine/model/expressions/value_expressions.h"
#include "engine/model/frozen_model_index.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/structure.h"
#include "foundation/exceptions.h"
#include "foundation/name_key_cache.h"
#include "foundation/num_evaluator.h"
#include "foundation/report_kinds.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

// How far back MakeExpression looks for the previous argument of a call without a known callee; a
// bound keeps hostile input from making recording quadratic.
constexpr std::int32_t kMaxArgumentLookBack = 4096;

// RUX_EXPR_WORKERS=<n> overrides the machine's count, so that runs with different thread counts can be
// compared on one machine.
int WorkerCount(int requested) {
    if (requested > 0) return std::min(requested, 64);
    if (const char* text = std::getenv("RUX_EXPR_WORKERS"); text != nullptr) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n > 0) return static_cast<int>(std::min(n, 64L));
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, 8u));
}

} // namespace

TExprManager::TExprManager() {
    FChunks.reserve(kMaxChunks);
    FCommentsBag.InitializeMe();
    InstallExpressionFacts(this);
}

TExprManager::~TExprManager() {
    UninstallExpressionFacts(this);
    try {
        FCommentsBag.FinalizeMe();
    } catch (...) {
    }
    // The nodes go before the arena that holds them; their destructors throw nothing.
    for (std::size_t i = static_cast<std::size_t>(Count()); i-- > 0;)
        std::destroy_at((*FChunks[i >> kChunkBits])[i & (kChunkSize - 1)]);
    for (std::size_t i = FRetired.size(); i-- > 0;)
        std::destroy_at(FRetired[i]);
}

// --- recording

void TExprManager::AddEntry(std::string_view S, std::int32_t NameKey) {
    if (S.empty()) return;
    // The text is made in place: a token made first and moved in would be copied twice.
    FAddedStrings.emplace_back(S);
    FAddedNameKeys.push_back(NameKey);
}

void TExprManager::AddOneCharStrings(std::string_view S) {
    for (char c : S) {
        FAddedStrings.emplace_back(std::string_view(&c, 1));
        FAddedNameKeys.push_back(-1);
    }
}

std::int32_t TExprManager::LookUpNameKeyOfText(std::int32_t TextKey, std::int32_t NameCount) {
    const auto at = static_cast<std::size_t>(TextKey);
    const std::int32_t key = KeyOfName(TextOfKey(TextKey));
    if (at >= FNameKeysOfTexts.size()) FNameKeysOfTexts.resize(at + 1 + at / 2, -1);
    FNameKeysOfTexts[at] = key >= 0 ? key : -2 - NameCount;
    return key;
}

void TExprManager::SetObject(TAbsElement* Obj) {
    if (!Obj || NameTable() == nullptr) return;
    const std::int32_t want = Obj->NameKey();
    TNameKeySlots* const names = ThreadNameKeys();
    for (std::size_t i = FAddedStrings.size(); i-- > 0;) {
        // As ElementNameMatches, with the name key of each entry looked up once: a key, once given, stays.
        std::int32_t key = FAddedNameKeys[i];
        if (key == kNameless) continue;
        if (key < 0) {
            key = CachedKnownNameKey(names, FAddedStrings[i].Text);
            if (key >= 0) FAddedNameKeys[i] = key;
        }
        if (key == want) {
            FAddedStrings[i].Obj = Obj;
            return;
        }
    }
}

void TExprManager::DeleteLastAdded() {
    if (FAddedStrings.empty()) return;
    FAddedStrings.pop_back();
    FAddedNameKeys.pop_back();
}

void TExprManager::Append(TBaseExpression* E) {
    const auto n = static_cast<std::size_t>(FCount.load(std::memory_order_relaxed));
    const std::size_t chunk = n >> kChunkBits;
    try {
        if (chunk >= kMaxChunks) throw EInternalError("Too many recorded expressions");
        if (chunk >= FChunks.size()) FChunks.push_back(std::make_unique<TChunk>());
    } catch (...) {
        std::destroy_at(E);
        throw;
    }
    (*FChunks[chunk])[n & (kChunkSize - 1)] = E;
    FCount.store(static_cast<std::int32_t>(n + 1), std::memory_order_release);
    // The expression thread is woken once per batch, not once per expression: a wake-up per
    // expression cost a context switch each and doubled the time of a parse. Whatever is left of
    // the last batch is handed over by SetAllAdded.
    if ((n + 1) % kWakeBatch != 0) return;
    {
        // Taking the lock orders the publication before a waiting thread's next look at the count.
        std::lock_guard lock(FWakeLock);
    }
    FWake.notify_all();
}

void TExprManager::FoldClosedConstants() {
    const std::int32_t n = Count();
    std::int32_t pos = FConstFoldedUpTo.load(std::memory_order_relaxed);
    if (pos >= n) return;
    // This runs for every recorded expression and few are constant declarations: the bag is copied for
    // the first of those only.
    std::optional<TCommentsBag> bag;
    for (; pos < n; ++pos) {
        TBaseExpression* e = RawExpression(pos);
        if (e && e->IsTree() && !e->IsFinished() && e->Typ() == TExprType::exConstDeclaration) {
            if (!bag) bag.emplace(FCommentsBag);
            try {
                static_cast<TExpression*>(e)->ProcessConst(pos, *bag);
            } catch (const ECancelled&) {
                throw;
            } catch (...) {
            }
        }
    }
    FConstFoldedUpTo.store(n, std::memory_order_release);
}

TBaseExpression* TExprManager::MakeExpression(TLoc Loc, TExprType Typ, std::int32_t ParamIndex,
                                              TAbsElement* ObjBefore, bool IsReported) {
    if (FAddedStrings.empty()) return nullptr;
    if (!AllAdded()) FoldClosedConstants();
    TBaseExpression* e = nullptr;
    if (FAddedStrings.size() <= 2)
        e = TryCreateSimpleExpressionIn(FRoots, FAddedStrings[0].Text,
                                        FAddedStrings.size() == 2 ? std::string_view(FAddedStrings[1].Text)
                                                                  : std::string_view(),
                                        Loc, IsReported, Typ);
    if (!e)
        e = FRoots.New<TExpression>(nullptr, false, false, Loc, IsReported, Typ, 0, 0,
                                    std::span<const TRecordedToken>(FAddedStrings));
    e->SetObjBefore(ObjBefore);
    e->SetParamIndex(ParamIndex);
    if (ObjBefore == nullptr && ParamIndex > 0) {
        const std::int32_t stop = std::max<std::int32_t>(0, Count() - kMaxArgumentLookBack);
        for (std::int32_t i = Count() - 1; i >= stop; --i) {
            const TBaseExpression* prior = RawExpression(i);
            if (prior->ParamIndex() == ParamIndex - 1) {
                e->SetObjBefore(prior->ObjBefore());
                break;
            }
        }
    }
    Append(e);
    FAddedStrings.clear();
    FAddedNameKeys.clear();
    return e;
}

// --- queries

TBaseExpression* TExprManager::GetExpressionForStructure(const TStructure* Struct) const {
    if (!Struct || !FRangesBuilt) return nullptr;
    const auto found = FFirstByStructure.find(Struct);
    return found == FFirstByStructure.end() ? nullptr : RawExpression(found->second);
}

void TExprManager::GetRawExpressionsByLoc(TLoc LocStart, TLoc LocStop,
                                          std::vector<TBaseExpression*>& L) const {
    const std::int32_t n = Count();
    for (std::int32_t i = 0; i < n; ++i) {
        TBaseExpression* e = RawExpression(i);
        if (LocBetween(e->Loc(), LocStart, LocStop)) L.push_back(e);
    }
}

void TExprManager::UpdateProgress(std::string_view Caption) {
    std::lock_guard lock(FProgressLock);
    if (FProgressSink)
        FProgressSink(Caption);
    else
        SendProgressCaption(Caption);
}

void TExprManager::Clear() {
    const std::int32_t n = Count();
    for (std::int32_t i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        FRetired.push_back((*FChunks[u >> kChunkBits])[u & (kChunkSize - 1)]);
    }
    FChunks.clear();
    FCount.store(0, std::memory_order_release);
    FConstFoldedUpTo.store(0, std::memory_order_release);
    FRangesBuilt = false;
    FRanges.clear();
    FFirstByStructure.clear();
    FStartIndexByAllModules.clear();
    FStopIndexByAllModules.clear();
    FStartIndexByModule.clear();
    FStopIndexByModule.clear();
    FNumInterfaceRanges = 0;
    FCommentsBag.Clear();
}

// --- the expression thread's side

void TExprManager::SetAllAdded() {
    {
        std::lock_guard lock(FWakeLock);
        FAllAdded.store(true, std::memory_order_release);
    }
    FWake.notify_all();
}

void TExprManager::WaitForMore(std::int32_t Seen, std::stop_token Stop) {
    std::unique_lock lock(FWakeLock);
    FWake.wait(lock, Stop, [&] { return Count() != Seen || AllAdded(); });
}

// --- ranges

void TExprManager::BuildModuleRanges() {
    const std::int32_t n = Count();
    TModuleIndex highest = -1;
    for (std::int32_t i = 0; i < n; ++i)
        highest = std::max(highest, RawExpression(i)->Loc().GetModule());
    const std::size_t size = highest < 0 ? 0 : static_cast<std::size_t>(highest) + 1;
    std::vector<std::int32_t> startIntf(size, -1), stopIntf(size, -1);
    FStartIndexByAllModules.assign(size, -1);
    FStopIndexByAllModules.assign(size, -1);
    std::vector<std::vector<std::int32_t>> intfPositions(size), implPositions(size);
    const TRunQueries& run = RunQueries();
    FNumPredefined = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const TLoc loc = RawExpression(i)->Loc();
        const TModuleIndex module = loc.GetModule();
        if (module < 0) continue; // an expression of no module belongs to no range
        // The values of the predefined constants are there to be read; nothing of them is checked.
        if (module == kPredefinedModule) {
            ++FNumPredefined;
            continue;
        }
        const auto m = static_cast<std::size_t>(module);
        const bool intf = run.InInterfacePart(loc);
        std::vector<std::int32_t>& start = intf ? startIntf : FStartIndexByAllModules;
        std::vector<std::int32_t>& stop = intf ? stopIntf : FStopIndexByAllModules;
        if (start[m] < 0) start[m] = i;
        stop[m] = i;
        (intf ? intfPositions : implPositions)[m].push_back(i);
    }
    FStartIndexByModule.clear();
    FStopIndexByModule.clear();
    FRanges.clear();
    for (std::size_t m = 0; m < size; ++m) {
        if (startIntf[m] < 0) continue;
        FStartIndexByModule.push_back(startIntf[m]);
        FStopIndexByModule.push_back(stopIntf[m]);
        FRanges.push_back(std::move(intfPositions[m]));
    }
    FNumInterfaceRanges = static_cast<std::int32_t>(FRanges.size());
    for (std::size_t m = 0; m < size; ++m) {
        if (FStartIndexByAllModules[m] < 0) continue;
        FStartIndexByModule.push_back(FStartIndexByAllModules[m]);
        FStopIndexByModule.push_back(FStopIndexByAllModules[m]);
        FRanges.push_back(std::move(implPositions[m]));
    }
    // The first expression of each structure among the implementation positions of the structure's
    // module, which is what a walk over those positions would meet first.
    FFirstByStructure.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        const TStructure* s = RawExpression(i)->Structure();
        if (!s) continue;
        const TModuleIndex module = s->Module();
        if (module < 0 || static_cast<std::size_t>(module) >= size) continue;
        const auto m = static_cast<std::size_t>(module);
        const std::int32_t start = FStartIndexByAllModules[m];
        if (start < 0 || i < start || i > FStopIndexByAllModules[m]) continue;
        FFirstByStructure.try_emplace(s, i);
    }
    FRangesBuilt = true;
}

// --- processing

void TExprManager::ProcessRange(const std::vector<std::int32_t>& Positions) {
    const std::unique_ptr<TFlowPaths> paths = FlowQueries().NewFlowPaths();
    const TCommentsBag bag = FCommentsBag;
    // The crash context names the last expression analysed (or an element that its checks named) until it
    // is made into text, which must happen while the expression exists: when the range is done, or left by
    // a failure. A range that analysed nothing leaves the context as it found it.
    struct TDescribeLastExpression {
        bool Analysed = false;
        ~TDescribeLastExpression() {
            if (Analysed) MaterializeElementCrashContext();
        }
    } describeLast;
    for (const std::int32_t pos : Positions) {
        TBaseExpression* e = RawExpression(pos);
        if (!e->IsFinished() && e->IsReportableLoc()) {
            try {
                if (e->HasResult()) {
                    if (e->Typ() == TExprType::exParam) CheckREDU21(*e, bag);
                    if (e->IsTree())
                        static_cast<TExpression*>(e)->CheckWARN60(bag, paths.get());
                    else
                        CheckWARN60Simple(*e, bag);
                } else if (e->IsTree()) {
                    describeLast.Analysed = true;
                    static_cast<TExpression*>(e)->ProcessAndAnalyze(pos, bag, *this, paths.get());
                }
            } catch (const ECancelled&) {
                throw;
            } catch (...) {
                // The expression keeps the state it reached; the pass goes on with the next one.
            }
        }
        const std::int32_t done = FNumDone.fetch_add(1, std::memory_order_relaxed) + 1;
        if (FModValue != 0 && done % FModValue == 0)
            UpdateProgress("Processing expression " + std::to_string(done) + "/" + FNumRawExprStr);
    }
}

void TExprManager::RunRanges(std::int32_t First, std::int32_t Last, int NumWorkers) {
    if (Last < First) return;
    std::atomic<std::int32_t> next{First};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorLock;
    const auto work = [&] {
        while (!failed.load(std::memory_order_relaxed)) {
            const std::int32_t r = next.fetch_add(1, std::memory_order_relaxed);
            if (r > Last) return;
            try {
                ProcessRange(FRanges[static_cast<std::size_t>(r)]);
            } catch (...) {
                std::lock_guard lock(errorLock);
                if (!firstError) firstError = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };
    const int workers = std::min(NumWorkers, Last - First + 1);
    if (workers <= 1) {
        work();
    } else {
        std::vector<std::jthread> pool;
        pool.reserve(static_cast<std::size_t>(workers));
        for (int w = 0; w < workers; ++w)
            pool.emplace_back(work);
    } // the jthreads join here
    if (firstError) std::rethrow_exception(firstError);
}

void TExprManager::ProcessAll(int NumWorkers) {
    BuildModuleRanges();
    // The progress counts the project's expressions, as the ranges hold them.
    const std::int32_t n = Count() - FNumPredefined;
    FNumRawExprStr = std::to_string(n);
    FModValue = n / 100;
    FNumDone.store(0, std::memory_order_relaxed);
    {
        // Nothing changes the model until the pass ends: the lookups that every worker makes may use
        // indexes of it.
        const TScopedFrozenModelIndex frozen(static_cast<TModuleIndex>(FStartIndexByAllModules.size()));
        const int workers = WorkerCount(NumWorkers);
        RunRanges(0, FNumInterfaceRanges - 1, workers);
        RunRanges(FNumInterfaceRanges, static_cast<std::int32_t>(FRanges.size()) - 1, workers);
        if (FSelectedReports.Contains(TExprReport::rsREDU20)) {
            UpdateProgress("Analyzing expressions");
            FindCommonSubexpressions();
        }
    }
    FCommentsBag.SortAll();
    DumpExpressionResultsIfAsked(*this);
}

// --- common subexpressions

void TExprManager::FindCommonSubexpressions() {
    std::vector<const TExpression*> group;
    const TAbsElement* groupSub = nullptr;
    const TFlowQueries& flow = FlowQueries();
    const std::int32_t n = Count();
    for (std::int32_t i = 0; i < n; ++i) {
        const TBaseExpression* e = RawExpression(i);
        if (!e->IsTree() || !e->IsReported()) continue;
        const TAbsElement* sub = flow.SubprogramAtLoc(e->Loc());
        if (sub == nullptr) continue;
        if (sub != groupSub) {
            if (!group.empty()) ReportCommonInGroup(group);
            group.clear();
            groupSub = sub;
        }
        group.push_back(static_cast<const TExpression*>(e));
    }
    if (!group.empty()) ReportCommonInGroup(group);
}

void TExprManager::ReportCommonInGroup(const std::vector<const TExpression*>& Group) {
    std::vector<std::pair<std::string, const TExpression*>> sl;
    for (const TExpression* e : Group)
        e->AddCseCandidate(sl);
    for (auto& entry : sl)
        entry.first = Trim(entry.first);
    // The first later entry with the same text, for every entry, in one pass from the end.
    std::vector<std::int32_t> nextSame(sl.size(), -1);
    std::unordered_map<std::string_view, std::int32_t> seen;
    for (std::size_t i = sl.size(); i-- > 0;) {
        auto [it, inserted] = seen.try_emplace(sl[i].first, static_cast<std::int32_t>(i));
        if (!inserted) {
            nextSame[i] = it->second;
            it->second = static_cast<std::int32_t>(i);
        }
    }
    const TRunQueries& run = RunQueries();
    for (std::size_t i = 0; i < sl.size(); ++i) {
        const std::string& text = sl[i].first;
        const TExpression* first = sl[i].second;
        std::int64_t asInt = 0;
        long double asFloat = 0;
        if (text.empty() || TryStrToInt64(text, asInt) || TryTextToFloat(text, asFloat) ||
            first->IsEmptySetExpression())
            continue;
        if (nextSame[i] < 0) continue;
        const TExpression* again = sl[static_cast<std::size_t>(nextSame[i])].second;
        // Two branches that exclude each other never both compute it; a call between may change it.
        if (TExpression::ObjSetBetween(*first, *again) ||
            TExpression::InExclusiveBranches(first->Loc(), again->Loc()) ||
            first->CallMayChangeBetween(first->Loc(), again->Loc()) ||
            run.LineSilencedForSection(again->Loc(), TDgxReport::prReduction, 20))
            continue;
        auto cmt = std::make_unique<TExprComment>();
        cmt->Loc = again->Loc();
        cmt->Msg = text;
        if (first->Loc().IsDefined()) cmt->Msg2 = "See " + run.LocToText(first->Loc());
        cmt->Typ = TExprCommentType::ctCommonSubExpr;
        FCommentsBag.AddTheComment(std::move(cmt));
    }
}

} // namespace rux
