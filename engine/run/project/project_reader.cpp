/*
 * Reads the compiler settings of a Delphi project file for one configuration and platform, and
 * finds the main source that the file names. ParseText builds a filtered XML tree, settles the
 * configuration, then reads the matching property groups from the general to the specific, so that
 * a later level extends or replaces what ReadSettingsGroup has gathered. The main source takes a
 * separate path that scans the decoded text line by line without the XML parser. The XML path
 * reports trouble as EProjectFileError, while the main source lookup answers with an empty string.
 */
#include "engine/run/project/project_reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/run/project/target_platform.h"
#include "foundation/ascii_case.h"
#include "foundation/file_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {
namespace {

// A project file is a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxProjectFileBytes = 64u << 20;

struct TDocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct TContextDeleter {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TDocDeleter>;

// The reader reads the property groups of a project file's root. Its item groups, imports and the
// IDE's extensions, most of the file's bytes, are checked by the parser as ever, but no nodes are made
// for them: the tree-building handlers see only the root, the property groups and what lies between.
struct TPropertyGroupFilter {
    // A copy, because the context's own handler table is overwritten with the filter functions.
    xmlSAXHandler Builder{}; // the tree-building handlers of a new parser context
    int Depth = 0;           // of the element being read; the root's is 1
    bool Skipping = false;   // inside a child of the root that is no property group
};
// The handlers receive the parser context as ctx, not the filter, so they find the filter here. It
// is set only while ParseXml runs, and being per thread it lets several threads parse at once.
thread_local TPropertyGroupFilter* tFilter = nullptr;

// Counts the depth and decides at depth 2, for a child of the root, whether its whole subtree is
// skipped. Deeper elements leave Skipping alone: an ItemGroup sets it, and a PropertyGroup nested
// inside that ItemGroup at depth 3 stays skipped.
void FilterStartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                        int namespaceCount, const xmlChar** namespaces, int attributeCount,
                        int defaultedCount, const xmlChar** attributes) {
    TPropertyGroupFilter& f = *tFilter;
    if (++f.Depth == 2)
        f.Skipping =
            !SameTextAscii(localName ? reinterpret_cast<const char*>(localName) : "", "PropertyGroup");
    if (!f.Skipping)
        f.Builder.startElementNs(ctx, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                                 defaultedCount, attributes);
}

void FilterEndElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
    TPropertyGroupFilter& f = *tFilter;
    // Skipping must be tested before it is reset below: the builder never saw the start of a
    // skipped element, so passing on its end would close the wrong node.
    if (!f.Skipping) f.Builder.endElementNs(ctx, localName, prefix, uri);
    // The depth is compared before it is lowered, so the end tag of a child of the root ends the
    // skipping and its next sibling is judged afresh.
    if (f.Depth-- == 2) f.Skipping = false;
}

// This and the handlers below keep skipped content out of the tree. The null test covers a builder
// that has no handler for the event.
void FilterCharacters(void* ctx, const xmlChar* text, int length) {
    if (!tFilter->Skipping && tFilter->Builder.characters) tFilter->Builder.characters(ctx, text, length);
}

void FilterWhitespace(void* ctx, const xmlChar* text, int length) {
    if (!tFilter->Skipping && tFilter->Builder.ignorableWhitespace)
        tFilter->Builder.ignorableWhitespace(ctx, text, length);
}

void FilterCData(void* ctx, const xmlChar* text, int length) {
    if (!tFilter->Skipping && tFilter->Builder.cdataBlock) tFilter->Builder.cdataBlock(ctx, text, length);
}

void FilterComment(void* ctx, const xmlChar* text) {
    if (!tFilter->Skipping && tFilter->Builder.comment) tFilter->Builder.comment(ctx, text);
}

void FilterInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
    if (!tFilter->Skipping && tFilter->Builder.processingInstruction)
        tFilter->Builder.processingInstruction(ctx, target, data);
}

void FilterReference(void* ctx, const xmlChar* name) {
    if (!tFilter->Skipping && tFilter->Builder.reference) tFilter->Builder.reference(ctx, name);
}

// Parses the bytes into a tree that the caller owns, or throws EProjectFileError; a null document
// is never returned.
TXmlDoc ParseXml(std::string_view bytes) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    // The limit of 64 MB also keeps the size within int, which the cast for xmlCtxtReadMemory
    // relies on.
    if (bytes.size() > kMaxProjectFileBytes) throw EProjectFileError("The project file is too large");
    std::unique_ptr<xmlParserCtxt, TContextDeleter> context(xmlNewParserCtxt());
    if (!context) throw EProjectFileError("Out of memory reading the project file");
    TPropertyGroupFilter filter;
    xmlSAXHandler& sax = *context->sax;
    // Must come before the assignments below; a copy taken after them would make the filter
    // functions call themselves.
    filter.Builder = sax;
    // The namespace-aware element handlers are used only with a SAX2 table. Without one the full
    // tree is built, which gives the same settings because ParseText picks out the property groups
    // itself.
    if (sax.initialized == XML_SAX2_MAGIC && sax.startElementNs && sax.endElementNs) {
        sax.startElementNs = FilterStartElement;
        sax.endElementNs = FilterEndElement;
        sax.characters = FilterCharacters;
        sax.ignorableWhitespace = FilterWhitespace;
        sax.cdataBlock = FilterCData;
        sax.comment = FilterComment;
        sax.processingInstruction = FilterInstruction;
        sax.reference = FilterReference;
    }
    // Clears the thread's pointer on a throw as well, so it does not outlive the filter on this
    // stack frame. It is declared after the filter and therefore destroyed before it.
    struct TFilterScope {
        explicit TFilterScope(TPropertyGroupFilter* f) { tFilter = f; }
        ~TFilterScope() { tFilter = nullptr; }
    } scope(&filter);
    // No network, no DTD loading, no entity substitution (no XML_PARSE_NOENT, XML_PARSE_DTDLOAD or
    // XML_PARSE_HUGE), and no messages on the process's standard error.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // The null encoding leaves it to the parser to work out the encoding from the bytes.
    TXmlDoc doc(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                                  "project.dproj", nullptr, options));
    if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
        // The error belongs to the context, so its text is copied into the message before the
        // throw releases the context.
        const xmlError* error = xmlCtxtGetLastError(context.get());
        std::string message = "The project file is not well-formed XML";
        if (error != nullptr && error->message != nullptr) {
            message += ": ";
            message += TrimView(error->message);
            message += " (line " + std::to_string(error->line) + ")";
        }
        throw EProjectFileError(message);
    }
    return doc;
}

// The view points into the node and is valid only as long as the document is.
std::string_view NameOf(const xmlNode* n) {
    return n->name ? std::string_view(reinterpret_cast<const char*>(n->name)) : std::string_view();
}

bool IsElement(const xmlNode* n, std::string_view name) {
    return n->type == XML_ELEMENT_NODE && SameTextAscii(NameOf(n), name);
}

// The text of an element's descendants. Entity references are not followed: a project file has no use
// for them, and expanding them is how a hostile file makes a small document enormous.
void AppendText(const xmlNode* node, std::string& out, int depth) {
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        // Text and CDATA pieces are joined in document order, so a value split over several nodes
        // comes out whole. The depth bound limits the recursion; text nested deeper than that is
        // left out.
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content != nullptr)
            out += reinterpret_cast<const char*>(c->content);
        else if (c->type == XML_ELEMENT_NODE && depth < 64)
            AppendText(c, out, depth + 1);
    }
}

std::string TextOf(const xmlNode* node) {
    std::string out;
    AppendText(node, out, 0);
    return Trim(out);
}

// Gives the value untrimmed. A missing attribute and an empty one both come back as an empty
// string, which the condition searches in ParseText treat alike: nothing is found in it.
std::string AttributeOf(const xmlNode* node, std::string_view name) {
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (a->name == nullptr || !SameTextAscii(reinterpret_cast<const char*>(a->name), name)) continue;
        std::string out;
        for (const xmlNode* c = a->children; c != nullptr; c = c->next)
            if (c->type == XML_TEXT_NODE && c->content != nullptr)
                out += reinterpret_cast<const char*>(c->content);
        return out;
    }
    return {};
}

// Looks at direct children only and takes the first match in document order.
const xmlNode* ChildNamed(const xmlNode* node, std::string_view name) {
    for (const xmlNode* c = node->children; c != nullptr; c = c->next)
        if (IsElement(c, name)) return c;
    return nullptr;
}

// A PropertyGroup that holds settings rather than the configuration's structure.
bool IsSettingsGroup(const xmlNode* group) {
    // A group with one of these children chooses the configuration or links it to its parent. Its
    // condition may name the same $(Base) or $(Cfg_1) as the group with the real settings, so it
    // has to be ruled out before conditions are compared.
    return ChildNamed(group, "Config") == nullptr && ChildNamed(group, "Configuration") == nullptr &&
           ChildNamed(group, "Base") == nullptr && ChildNamed(group, "CfgParent") == nullptr;
}

// Pairs a project element with the switch letter under which its value is stored: DCC_Optimize
// with the value True becomes O+.
struct TSwitchKey {
    std::string_view Element;
    std::string_view Letter;
};
constexpr std::array<TSwitchKey, 17> kSwitchKeys{{
    {"DCC_AssertionsAtRuntime", "C"},
    {"DCC_DebugInformation", "D"},
    {"DCC_ExtendedSyntax", "X"},
    {"DCC_FullBooleanEvaluations", "B"},
    {"DCC_GenerateStackFrames", "W"},
    {"DCC_IntegerOverflowCheck", "Q"},
    {"DCC_IOChecking", "I"},
    {"DCC_LocalDebugSymbols", "L"},
    {"DCC_LongStrings", "H"},
    {"DCC_OpenStringParams", "P"},
    {"DCC_Optimize", "O"},
    {"DCC_PentiumSafeDivide", "U"},
    {"DCC_RangeChecking", "R"},
    {"DCC_StrictVarStrings", "V"},
    {"DCC_SymbolReferenceInfo", "Y"},
    {"DCC_TypedAtParameter", "T"},
    {"DCC_WriteableConstants", "J"},
}};

// A list value of a configuration level: the inherited value with this level's addition, or this
// level's value alone when it does not refer to the inherited one.
void MergeListValue(std::string& result, std::string_view key, std::string_view text) {
    // For the key DCC_Define the reference is $(DCC_Define), and the marker is the same with a
    // semicolon in front.
    std::string reference = "$(";
    reference.append(key).append(")");
    std::string marker = ";";
    marker += reference;
    std::string_view addition;
    bool inherits = false;
    // PosText counts from 1 and gives 0 for no match. In DEBUG;$(DCC_Define) the marker is at 6,
    // so the addition is the first 5 characters, DEBUG; with A inherited the result becomes
    // A;DEBUG.
    const std::size_t suffix = PosText(marker, text);
    if (suffix != 0) {
        addition = text.substr(0, suffix - 1);
        inherits = true;
    } else if (SameTextAscii(text.substr(0, std::min(text.size(), reference.size())), reference) &&
               (text.size() == reference.size() || text[reference.size()] == ';')) {
        // "$(DCC_Define);DEBUG": the same inheritance written the other way round.
        addition = text.substr(std::min(text.size(), reference.size() + 1));
        inherits = true;
    }
    // Without a reference the level replaces the inherited value, so an element that is present
    // but empty clears it.
    if (!inherits)
        result.assign(text);
    else if (!addition.empty())
        result.append(1, ';').append(addition);
    // Appending to an empty inherited value leaves a leading semicolon, as in ;DEBUG, which is
    // removed here.
    if (!result.empty() && result[0] == ';') result.erase(0, 1);
}

} // namespace

// The result has to match the platform suffix in the file's conditions, since ParseText builds
// keys such as Base_Win32 from it. A .NET target reads the Win32 groups.
std::string_view MsBuildPlatformName(TCompilerVersion Compiler) {
    switch (TargetPlatformOf(Compiler)) {
    case TTargetPlatform::tpNone:
        return "";
    case TTargetPlatform::tpWin32:
    case TTargetPlatform::tpNET:
        return "Win32";
    case TTargetPlatform::tpWin64:
        return "Win64";
    case TTargetPlatform::tpOSX:
        return "OSX32";
    case TTargetPlatform::tpOSX64:
        return "OSX64";
    case TTargetPlatform::tpOSXARM64:
        return "OSXARM64";
    case TTargetPlatform::tpiOSDev:
        // The name of the 32-bit device platform depends on the release: iOSDevice32 from XE8 on,
        // iOSDevice before.
        return TargetReleaseOf(Compiler) >= trXE8 ? "iOSDevice32" : "iOSDevice";
    case TTargetPlatform::tpiOSDev64:
        return "iOSDevice64";
    case TTargetPlatform::tpiOSSim:
        return "iOSSimulator";
    case TTargetPlatform::tpiOSSim64:
        return "iOSSimARM64";
    case TTargetPlatform::tpAndroid:
        return "Android";
    case TTargetPlatform::tpAndroid64:
        return "Android64";
    case TTargetPlatform::tpLinux64:
        return "Linux64";
    }
    return "";
}

TDelphiProjectReader::TDelphiProjectReader(TCompilerVersion Compiler)
    : FPlatform(MsBuildPlatformName(Compiler)) {}

// The list is stored with the most specific key first; turning it round gives the order in which
// the groups are looked up, starting with Base.
std::vector<std::string> TDelphiProjectReader::ConfigurationsRead() const {
    return std::vector<std::string>(FConfigurations.rbegin(), FConfigurations.rend());
}

void TDelphiProjectReader::ParseFile(std::string_view Path) {
    std::string bytes;
    // Turns a read failure into the error type that ParseText throws, so that a caller has one
    // type to handle.
    try {
        bytes = ReadFileBytes(Path);
    } catch (const EFileError& e) {
        throw EProjectFileError(e.what());
    }
    ParseText(bytes);
}

// Merges the file's settings into the members. The configuration name and the gathered values are
// not reset here, so a second call on the same reader starts from those of the first.
void TDelphiProjectReader::ParseText(std::string_view Bytes) {
    // Owns the nodes that groups points to, so it has to live until the last group has been read.
    const TXmlDoc doc = ParseXml(Bytes);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    std::vector<const xmlNode*> groups;
    for (const xmlNode* c = root->children; c != nullptr; c = c->next)
        if (IsElement(c, "PropertyGroup")) groups.push_back(c);

    // With no configuration chosen beforehand, the first group that has a Config or Configuration
    // child supplies it. Config marks the new style, with inherited levels; Configuration marks
    // the old style, with one group for each configuration.
    if (FConfigNewType.empty() && FConfigOldType.empty()) {
        bool found = false;
        for (const xmlNode* g : groups) {
            if (const xmlNode* config = ChildNamed(g, "Config")) {
                FConfigNewType = TextOf(config);
                found = true;
                break;
            }
            if (const xmlNode* config = ChildNamed(g, "Configuration")) {
                FConfigOldType = TextOf(config);
                found = true;
                break;
            }
        }
        // A file that names no configuration contributes no settings, which is not treated as an
        // error.
        if (!found) return;
    } else if (FConfigOldType.empty()) {
        // A configuration named for a file of the old style is one of its Configuration values.
        for (const xmlNode* g : groups) {
            // A Config element met first confirms the new style, and the name stays where it is.
            if (ChildNamed(g, "Config") != nullptr) break;
            if (ChildNamed(g, "Configuration") != nullptr) {
                // Moves the name over and empties the new one, so that the old-style branch below
                // handles it.
                FConfigOldType = std::exchange(FConfigNewType, std::string());
                break;
            }
        }
    }

    FConfigurations.clear();
    // For Debug this is $(Config)'=='Debug'. The closing quote keeps it from matching a longer
    // name such as Debug2.
    const std::string configCondition = "$(Config)'=='" + FConfigNewType + "'";
    for (const xmlNode* g : groups) {
        if (ChildNamed(g, "CfgParent") == nullptr) continue;
        if (AttributeOf(g, "Condition").find(configCondition) == std::string::npos) continue;
        for (const xmlNode* c = g->children; c != nullptr; c = c->next) {
            if (c->type != XML_ELEMENT_NODE || NameOf(c).find("Cfg_") == std::string_view::npos) continue;
            // The platform key goes in before the plain one because the list is later walked
            // backwards. For Cfg_1 and Win32 it holds Cfg_1_Win32, Cfg_1, and the plain level is
            // read first.
            FConfigurations.push_back(std::string(NameOf(c)) + "_" + FPlatform);
            FConfigurations.emplace_back(NameOf(c));
        }
    }

    // The old style has no levels to inherit from: one matching group is read, and the Base keys
    // are not added.
    if (!FConfigOldType.empty()) {
        for (const xmlNode* g : groups) {
            if (!IsSettingsGroup(g)) continue;
            const std::string condition = AttributeOf(g, "Condition");
            if (condition.find("$(Configuration)") != std::string::npos &&
                condition.find(FConfigOldType) != std::string::npos) {
                ReadSettingsGroup(g);
                break;
            }
        }
        return;
    }

    // Base goes in last so that the backward walk begins with it. For Cfg_1 on Win32 the order of
    // reading is Base, Base_Win32, Cfg_1, Cfg_1_Win32, and a later level wins over an earlier one.
    FConfigurations.push_back("Base_" + FPlatform);
    FConfigurations.emplace_back("Base");
    for (auto key = FConfigurations.rbegin(); key != FConfigurations.rend(); ++key) {
        // The closing parenthesis keeps $(Base) from matching a condition on $(Base_Win32).
        const std::string reference = "$(" + *key + ")";
        for (const xmlNode* g : groups)
            if (IsSettingsGroup(g) && AttributeOf(g, "Condition").find(reference) != std::string::npos) {
                ReadSettingsGroup(g);
                // The first settings group in document order stands for the key; a key without a
                // group is passed over.
                break;
            }
    }
}

// Applies one level on top of what earlier calls left in the members, so the order of the calls
// decides the result.
void TDelphiProjectReader::ReadSettingsGroup(const _xmlNode* Group) {
    const std::pair<std::string_view, std::string*> lists[] = {
        {"DCC_DefaultNamespace", &FDefaultNamespace},
        {"DCC_Define", &FDefines},
        {"DCC_Namespace", &FNamespaces},
        {"DCC_UnitSearchPath", &FSearchPath},
        {"DCC_UnitAlias", &FUnitAliases},
    };
    // An absent element leaves the inherited list as it is, unlike an element that is present and
    // empty.
    for (const auto& [key, result] : lists)
        if (const xmlNode* child = ChildNamed(Group, key)) MergeListValue(*result, key, TextOf(child));

    // Without a switch list the caller gets the list values only.
    if (FSwitches == nullptr) return;
    for (const TSwitchKey& key : kSwitchKeys) {
        for (const xmlNode* c = Group->children; c != nullptr; c = c->next) {
            if (!IsElement(c, key.Element)) continue;
            std::string value = TextOf(c);
            // An empty element does not count, and a later sibling of the same name can still
            // supply the value.
            if (value.empty()) continue;
            // Both spellings of a truth value end up as a sign. Other values are kept as written,
            // so 2 for DCC_DebugInformation gives D2.
            if (value == "0" || SameTextAscii(value, "False")) value = "-";
            if (value == "1" || SameTextAscii(value, "True")) value = "+";
            const std::string entry = std::string(key.Letter) + value;
            // An entry matches when all but its last character is the letter. O- is thus found for
            // O and replaced by O+, while HINTS ON is not mistaken for the switch H.
            auto it = std::find_if(FSwitches->begin(), FSwitches->end(), [&](const std::string& e) {
                return !e.empty() && SameTextAscii(std::string_view(e).substr(0, e.size() - 1), key.Letter);
            });
            if (it != FSwitches->end())
                *it = entry;
            else
                FSwitches->push_back(entry);
            // Ends the search after the first element with a value.
            break;
        }
    }
}

namespace {

// The five entities that XML predefines, and character references.
std::string DecodeXmlText(std::string_view s) {
    // Works in a single pass and does not scan its own output again, so an escaped ampersand
    // followed by lt; decodes to the text of the entity, not to a less-than sign.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t semi = s.find(';', i);
        // The longest useful reference, #x10FFFF between its ampersand and semicolon, puts the
        // semicolon 9 places on. One more than 10 away belongs to other text, so the ampersand is
        // kept as a plain character.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        const std::string_view name = s.substr(i + 1, semi - i - 1);
        char32_t cp = 0;
        if (name == "amp")
            cp = '&';
        else if (name == "lt")
            cp = '<';
        else if (name == "gt")
            cp = '>';
        else if (name == "quot")
            cp = '"';
        else if (name == "apos")
            cp = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            std::uint32_t v = 0;
            // Requires at least one digit after # or #x, since the loop below would accept an
            // empty number.
            bool ok = name.size() > (hex ? 2u : 1u);
            for (char c : name.substr(hex ? 2 : 1)) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                if (hex && AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F') d = AsciiUpper(c) - 'A' + 10;
                // Testing v before the multiplication bounds it: the largest product, 0x10FFFF
                // times 16 plus 15, still fits 32 bits.
                if (d < 0 || v > 0x10FFFF) {
                    ok = false;
                    break;
                }
                v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            }
            // Zero, surrogates and values beyond Unicode are refused. Zero can therefore mark an
            // undecoded reference in cp.
            if (ok && v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
        }
        // Only the ampersand is copied; the loop then copies the rest, so an unknown reference
        // stays in the text unchanged.
        if (cp == 0) {
            out += s[i];
            continue;
        }
        AppendUtf8(out, cp);
        // Stops on the semicolon, which the loop's increment then steps over.
        i = semi;
    }
    return out;
}

} // namespace

namespace {

// The encoding that an XML declaration at the start of Bytes names, in lower case; empty without one.
std::string DeclaredXmlEncoding(std::string_view Bytes) {
    if (!Bytes.starts_with("<?xml")) return {};
    // Without the closing mark find gives npos, and substr takes the whole text as the
    // declaration.
    const std::string_view declaration = Bytes.substr(0, Bytes.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    // Either quote may open the value, and the same one has to close it: encoding="UTF-8" gives
    // utf-8.
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos) return {};
    const std::size_t stop = declaration.find(declaration[at], at + 1);
    if (stop == std::string_view::npos) return {};
    std::string name(TrimView(declaration.substr(at + 1, stop - at - 1)));
    for (char& c : name)
        c = AsciiLower(c);
    return name;
}

} // namespace

std::string DecodeProjectFileText(std::string_view Bytes) {
    // A byte order mark takes precedence over the declaration and goes straight to DecodeText.
    // Without one, valid UTF-8 is returned unchanged if the declaration names UTF-8 or no
    // encoding; anything else is left to DecodeText, which is not told the declared name.
    if (DetectBom(Bytes).Length == 0) {
        const std::string encoding = DeclaredXmlEncoding(Bytes);
        if ((encoding.empty() || encoding == "utf-8" || encoding == "utf8") && IsValidUtf8(Bytes))
            return std::string(Bytes);
    }
    return DecodeText(Bytes).Text;
}

std::string MainSourceOfProjectFile(std::string_view ProjectPath) {
    std::string text;
    try {
        text = DecodeProjectFileText(ReadFileBytes(ProjectPath));
    } catch (const ERuxError&) {
        return {};
    }
    return MainSourceOfProjectText(text, ProjectPath);
}

// Scans lines, so it also works on a file that is not well-formed XML. The opening tag has to
// start its line after trimming and match in case, and the value is taken from that line alone.
std::string MainSourceOfProjectText(std::string_view Text, std::string_view ProjectPath) {
    static constexpr std::string_view kOpen = "<MainSource>";
    std::size_t start = 0;
    while (start < Text.size()) {
        // Either line end character ends a line; the pair CR LF merely adds an empty line, which
        // does not match.
        std::size_t eol = Text.find_first_of("\r\n", start);
        if (eol == std::string_view::npos) eol = Text.size();
        const std::string_view line = TrimView(Text.substr(start, eol - start));
        if (line.substr(0, kOpen.size()) == kOpen) {
            const std::string inner = TextBeforeSub("</MainSource>", TextAfterSub(kOpen, line));
            std::string name = Trim(DecodeXmlText(inner));
            // The first matching line settles the answer, even when its value is empty.
            if (name.empty()) return {};
            // Relative to the project file's folder, whatever the process's current folder is.
            if (IsRelativePath(name))
                return CombineCanonical(ExcludeTrailingPathDelimiter(ExtractFilePath(ProjectPath)), name);
            return name;
        }
        start = eol + 1;
    }
    return {};
}

} // namespace rux
