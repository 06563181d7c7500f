// The source modules of one analysis run: the module list (with its include-file cache), the namespace
// handler's view of the listed modules, the run's location queries installed for the code model and its
// answers to the parser installed for the parser. The run manager holds one from its preparation until
// the run's model is released, and examines the start module through it.
#pragma once

#include <memory>
#include <string>

#include "engine/run/modules/location_queries.h"
#include "engine/run/modules/source_module_host_services.h"
#include "engine/run/modules/source_module_list.h"

namespace rux {

class TSourceModule;

// The module list of the source-module run made last and not yet destroyed; nil between runs.
const TSourceModuleList* CurrentSourceModules();

// The source type of a main source by its extension: ".dpr" a program or library, ".dpk" a package,
// anything else a unit.
TDelphiSourceFileType SourceTypeOfPath(std::string_view Path);

class TSourceModuleRun {
public:
    // Context.Globals must be set. To be destroyed before the globals.
    explicit TSourceModuleRun(TModuleRunContext Context);
    ~TSourceModuleRun();
    TSourceModuleRun(const TSourceModuleRun&) = delete;
    TSourceModuleRun& operator=(const TSourceModuleRun&) = delete;

    TSourceModuleList& Modules() { return *FModules; }
    const TSourceModuleList& Modules() const { return *FModules; }
    const TSourceLocationQueries& Queries() const { return FQueries; }
    TSourceModuleHostServices& HostServices() { return FHostServices; }

    // Creates the start module (level 0, named after its file) from MainPath and examines it, which
    // parses the whole project.
    TSourceModule& ExamineStartModule(const std::string& MainPath);
    // After the whole parse: every module drops its parser and what only the parse needed.
    void AfterAllParsing();

private:
    std::shared_ptr<TSourceModuleList> FModules;
    TSourceLocationQueries FQueries;
    TSourceModuleHostServices FHostServices;
    TRunQueries* FPreviousQueries = nullptr;
    TParserHostServices* FPreviousHostServices = nullptr;
    const TSourceModuleList* FPreviousModules = nullptr;
};

} // namespace rux
