// The code-structure pass: the checks that judge the structures and anomaly lists that the parser
// recorded (empty blocks, with statements, exits and raises in finally parts, bad case elements, ...) and
// the duplicate-line report, reported through the run's issue-line builders.
#pragma once

namespace rux {

class TReportContext;
class TReportIndexes;

void CodeStructurePass(TReportContext& Context, TReportIndexes& Indexes);

} // namespace rux
