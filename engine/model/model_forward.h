// Forward declarations of the code model's classes and of the higher layers' classes that the model
// only passes through, so that headers can name them without depending on their definitions.
#pragma once

#include <memory>

namespace rux {

// Code model: elements, expressions, references, structures.
class TAbsElement;
class TBaseExpression;
class TRefList;
class TLocList;
class TStructure;
struct TRefExpressions;
using IRefList = std::shared_ptr<TRefList>;
using ILocList = std::shared_ptr<TLocList>;

// Higher layers, passed through the model as opaque handles.
class TCodeHandler;
class TCodePathsHandler;

} // namespace rux
