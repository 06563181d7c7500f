// Forward declarations of the code model's classes, so that headers can name them without depending on
// their definitions.
#pragma once

#include <memory>

namespace rux {

// Code model: elements, expressions, references, structures, and the flow analysis's code paths.
class TAbsElement;
class TBaseExpression;
class TRefList;
class TLocList;
class TStructure;
struct TRefExpressions;
class TFlowPaths;
using IRefList = std::shared_ptr<TRefList>;
using ILocList = std::shared_ptr<TLocList>;

} // namespace rux
