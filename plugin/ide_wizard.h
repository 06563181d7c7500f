// What a plug-in hands to the IDE: its wizard, and the entry point through which the IDE asks for it.
// The IDE loads the plug-in's library and calls INITWIZARD0001 with its services and a registration
// procedure; the plug-in registers one wizard, which the IDE owns from then on and destroys when it
// closes.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/ide_services.h"

namespace rux {

enum class TWizardState : std::uint8_t { wsEnabled, wsChecked };

// The wizard as the IDE sees it, with the notifier operations of its base.
class IOTAWizard {
public:
    virtual ~IOTAWizard() = default;

    virtual void AfterSave() {}
    virtual void BeforeSave() {}
    virtual void Destroyed() {}
    virtual void Modified() {}

    virtual std::string GetIDString() const = 0;
    virtual std::string GetName() const = 0;
    virtual std::uint8_t GetState() const = 0; // a set of TWizardState, bit n for ordinal n
    virtual void Execute() = 0;
};

extern "C" {

// The IDE's registration procedure, as a method pointer: it takes the wizard, which the IDE owns from
// then on whatever it answers.
struct TWizardRegisterProc {
    bool (*Code)(void* Data, IOTAWizard* Wizard);
    void* Data;
};
using TWizardTerminateProc = void (*)();

// The plug-in library's entry point. Services may be null; Terminate lets a plug-in return a procedure
// for the IDE to call when it unloads the plug-in.
using TInitWizardProc = bool (*)(TIdeServices* Services, TWizardRegisterProc RegisterProc,
                                 TWizardTerminateProc* Terminate);

} // extern "C"

inline constexpr const char* kInitWizardExportName = "INITWIZARD0001";

} // namespace rux
