// The engine's exception classes. Every exception that the engine raises derives from ERuxError, so
// that an exported function can catch them all; the three named classes carry their meaning in their
// type only.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/platform/call_stack.h"

namespace rux {

// Each one notes the stack where it is made (also by copying), so that an exception report shows where
// it was thrown rather than where it was caught.
class ERuxError : public std::runtime_error {
public:
    explicit ERuxError(const std::string& message)
        : std::runtime_error(message), FThrowNote(NoteThrowCallStack()) {}
    ERuxError(const ERuxError& other) : std::runtime_error(other), FThrowNote(NoteThrowCallStack()) {}
    ERuxError& operator=(const ERuxError&) = default;

    // The number of the call-stack note made with this exception (platform/call_stack.h).
    std::uint64_t ThrowNote() const noexcept { return FThrowNote; }

private:
    std::uint64_t FThrowNote;
};

// An error whose message is already worded for the user and is reported unchanged ("Cannot find ...",
// "Syntax error at row ...").
class EOwnHandledError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

// The host cancelled the running analysis.
class ECancelled : public ERuxError {
public:
    ECancelled() : ERuxError("Cancelled by user") {}
    using ERuxError::ERuxError;
};

// An include directive cannot be resolved; the source loader turns it into an EOwnHandledError that
// names the line and the file.
class EIncludeBroken : public ERuxError {
public:
    EIncludeBroken() : ERuxError("") {}
};

// A broken internal invariant (a bounded stack overflowed, an index out of range): a fault of the
// engine, never of the analysed code.
class EInternalError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

// An index outside a list's used range, or an operation the list's settings forbid (a duplicate in a
// sorted list that refuses duplicates, an insertion into a sorted list).
class EListError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

// Several failures at once, as a parallel loop gathers them from its workers. The project analyzer
// reports each inner message when there are at most ten of them.
class EAggregateException : public ERuxError {
public:
    explicit EAggregateException(std::vector<std::exception_ptr> Inner)
        : ERuxError("One or more errors occurred"), FInner(std::move(Inner)) {}

    const std::vector<std::exception_ptr>& InnerExceptions() const noexcept { return FInner; }

private:
    std::vector<std::exception_ptr> FInner;
};

// The message of a stored exception: what() of a standard exception, a fixed text for anything else.
inline std::string ExceptionPtrMessage(const std::exception_ptr& E) {
    try {
        if (E) std::rethrow_exception(E);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "Unknown exception";
}

} // namespace rux
