// The expression checks that apply to every kind of node (value nodes included) and the filing of a
// remark; the checks of TExpression trees are its own operations (expression.h).
#pragma once

#include <string>

#include "engine/model/expressions/base_expression.h"
#include "engine/model/expressions/expr_comment.h"

namespace rux {

// Files one remark about E: its location, the source line there (an "else" or "begin" line gives the
// next), the detail and the kind.
void AddRemark(const TBaseExpression& E, const TCommentsBag& Comments, TExprCommentType Typ,
               std::string Detail = {});
// WARN60 on a value node that is an if, until or while condition: its value is fixed by being a literal.
void CheckWARN60Simple(const TBaseExpression& E, const TCommentsBag& Comments);
// REDU21: the last argument of a call equals the default value of its parameter.
void CheckREDU21(const TBaseExpression& E, const TCommentsBag& Comments);

} // namespace rux
