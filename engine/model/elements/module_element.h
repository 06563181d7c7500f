// TModule: a program, package, library or unit as an element; its kind is the module-kind selector.
#pragma once

#include "engine/model/elements/abs_element.h"

namespace rux {

class TModule : public TAbsElement {
public:
    TModule() : TAbsElement(TElementClass::ecModule) {}
    TModule(std::string_view AName, TLoc ALocation)
        : TAbsElement(TElementClass::ecModule, AName, ALocation) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TModule>(); }

    TElementFlags ModuleType() const { return ModuleKind(); }
    void SetModuleType(TElementFlags F) { SelectModuleKind(F); }
};

} // namespace rux
