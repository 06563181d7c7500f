// TRuxOptionsHandler (unit Torvane.Ruleguard.OptionsHandler): holds the plug-in's options for the life
// of the plug-in. It starts from the factory settings, reads the options file of its IDE version when
// there is one, hands out copies and takes changed records back, and writes the file only when a record
// was handed in (at the latest when it is released). Reading never writes.
#pragma once

#include <memory>
#include <string>

#include "plugin/ide_builds.h"
#include "plugin/options_file.h"
#include "plugin/rux_options.h"

namespace rux {

class TRuxOptionsHandler {
public:
    // The build's own file in the user's application-data folder of the maker and product, which is
    // prepared (created) first as the plug-in's start-up does.
    explicit TRuxOptionsHandler(const TIdeBuild& Build);
    // The file at Path; nothing is created.
    TRuxOptionsHandler(const TIdeBuild& Build, std::string Path);
    // Stores the options when a record was handed in since the last store; a failure is dropped (call
    // SaveOptions first to see it).
    ~TRuxOptionsHandler();
    TRuxOptionsHandler(const TRuxOptionsHandler&) = delete;
    TRuxOptionsHandler& operator=(const TRuxOptionsHandler&) = delete;

    // At least one switched-on category has a section selected.
    bool AnyRunnableItems() const;
    // The path without its file name and without a trailing separator.
    std::string GetFolder() const;
    std::string GetFileName() const;
    const std::string& GetPath() const { return FPath; }
    TRuxOptions GetOptions() const { return FOptions; }
    // Takes Value and marks the options changed, whether anything changed or not.
    void SetOptions(const TRuxOptions& Value);
    // Stores the options into the file and clears the changed mark; raises what StoreOptions raises,
    // the mark then stays.
    void SaveOptions();

    bool IsDirty() const { return FIsDirty; }
    void SetIsDirty(bool Value) { FIsDirty = Value; }

    // The factory settings of the handler's build.
    const TRuxOptions& Defaults() const { return FDefaults; }
    // What reading the file found; empty when there was no file.
    const TOptionsReadReport& ReadReport() const { return FReadReport; }
    bool FileRead() const { return FFileRead; }
    // Why the file could not be read at all (the factory settings then stand); empty otherwise.
    const std::string& ReadError() const { return FReadError; }

private:
    void Load();

    bool FIsDirty = false;
    TRuxOptions FOptions;
    std::string FPath;
    TRuxOptions FDefaults;
    TOptionsReadReport FReadReport;
    bool FFileRead = false;
    std::string FReadError;
};

using IRuxOptionsHandler = std::shared_ptr<TRuxOptionsHandler>;

} // namespace rux
