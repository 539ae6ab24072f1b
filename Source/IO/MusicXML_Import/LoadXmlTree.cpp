#include "LoadXmlTree.h"

#include <expat.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace jx {

namespace {

// What the parser's callbacks build on: the tree, the open elements, the
// reason a callback stopped the parser, and the character data of the open
// elements. That data is one stack of text: each open element's text so far
// starts at its frame's offset and runs to the start of its open child's, so
// an element's text is stored once, when it ends, and long texts and many
// children cost linear time.
struct TXmlTreeParse {
    struct TOpen {
        CJXXmlElement* element;
        std::size_t textStart;
    };

    XML_Parser parser;
    CJXXmlTree& tree;
    std::vector<TOpen> open;
    std::string texts;
    std::int64_t keptBytes = 0;
    CString stopReason;
    // Element names repeat throughout a document: every element of one name
    // shares one string block.
    std::unordered_map<std::string, CString> names;

    bool Stopped() const { return !stopReason.IsEmpty(); }
    void Stop(const char* reason)
    {
        if (stopReason.IsEmpty())
            stopReason = reason;
        XML_StopParser(parser, XML_FALSE);
    }
    // Counts text and attribute bytes; entity expansion beyond the size
    // limit stops the parse.
    bool Keep(std::size_t bytes)
    {
        keptBytes += static_cast<std::int64_t>(bytes);
        if (keptBytes <= kXmlTreeMaxBytes)
            return true;
        Stop("the document's text expands beyond 64 MB");
        return false;
    }
    const CString& Name(const XML_Char* name)
    {
        auto found = names.find(name);
        if (found == names.end())
            found = names.emplace(name, CString(name)).first;
        return found->second;
    }
    // Stores the innermost open element's text and closes its frame.
    void CloseInnermost()
    {
        const TOpen frame = open.back();
        const std::size_t length = texts.size() - frame.textStart;
        if (length > 0)
            tree.SetText(*frame.element, CString(texts.data() + frame.textStart, static_cast<int>(length)));
        texts.resize(frame.textStart);
        open.pop_back();
    }
};

void XmlTreeElementStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& parse = *static_cast<TXmlTreeParse*>(data);
    if (parse.Stopped())
        return;
    try {
        CJXXmlElement* parent = parse.open.empty() ? nullptr : parse.open.back().element;
        CJXXmlElement& element = parse.tree.AddElement(parent, parse.Name(name));
        parse.open.push_back({&element, parse.texts.size()});
        for (int i = 0; attributes[i] != nullptr; i += 2) {
            if (!parse.Keep(std::strlen(attributes[i + 1])))
                return;
            parse.tree.AddAttribute(element, CString(attributes[i]), CString(attributes[i + 1]));
        }
    } catch (const std::bad_alloc&) {
        parse.Stop("out of memory");
    }
}

void XmlTreeElementEnd(void* data, const XML_Char*)
{
    auto& parse = *static_cast<TXmlTreeParse*>(data);
    // A stopped parse may still report the end of the element it stopped in.
    if (parse.Stopped() || parse.open.empty())
        return;
    try {
        parse.CloseInnermost();
    } catch (const std::bad_alloc&) {
        parse.Stop("out of memory");
    }
}

void XmlTreeCharacterData(void* data, const XML_Char* text, int length)
{
    auto& parse = *static_cast<TXmlTreeParse*>(data);
    if (parse.Stopped() || parse.open.empty() || length <= 0 || !parse.Keep(static_cast<std::size_t>(length)))
        return;
    try {
        parse.texts.append(text, static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        parse.Stop("out of memory");
    }
}

struct TXmlTreeFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct TXmlTreeParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

bool XmlTreeFail(CString* pError, const CString& reason)
{
    if (pError != nullptr)
        *pError = reason;
    return false;
}

} // namespace

bool LoadXmlTree(CJXXmlTree& tree, const CString& path, CString* pError)
{
    const std::unique_ptr<std::FILE, TXmlTreeFileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        CString reason;
        reason.Format("the file cannot be opened (%s)", std::strerror(errno));
        return XmlTreeFail(pError, reason);
    }
    struct stat status {};
    if (::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        return XmlTreeFail(pError, "the path names no file");
    if (status.st_size > kXmlTreeMaxBytes)
        return XmlTreeFail(pError, "the file is larger than 64 MB");

    // No external-entity handler and no parameter entities: nothing the
    // document names outside itself is ever opened. Expat (2.4 and later)
    // stops entity expansion bombs by itself.
    const std::unique_ptr<XML_ParserStruct, TXmlTreeParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser)
        return XmlTreeFail(pError, "out of memory");
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    TXmlTreeParse parse{parser.get(), tree, {}, std::string(), 0, CString(), {}};
    XML_SetUserData(parser.get(), &parse);
    XML_SetElementHandler(parser.get(), XmlTreeElementStart, XmlTreeElementEnd);
    XML_SetCharacterDataHandler(parser.get(), XmlTreeCharacterData);

    // The whole file goes to the parser in one piece: Expat before 2.6 scans
    // an unfinished token again with every further piece, which makes one
    // huge token cost quadratic time when the file is fed in chunks.
    const int size = static_cast<int>(status.st_size);
    void* buffer = XML_GetBuffer(parser.get(), size > 0 ? size : 1);
    if (buffer == nullptr)
        return XmlTreeFail(pError, "out of memory");
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(size), file.get());
    if (std::ferror(file.get()))
        return XmlTreeFail(pError, "the file cannot be read");

    const bool parsed = XML_ParseBuffer(parser.get(), static_cast<int>(got), XML_TRUE) == XML_STATUS_OK;
    // Elements left open by an error keep the text they collected.
    while (!parse.open.empty())
        parse.CloseInnermost();
    if (parsed)
        return true;
    if (!parse.stopReason.IsEmpty())
        return XmlTreeFail(pError, parse.stopReason);
    CString reason;
    reason.Format("%s at line %lu, column %lu", XML_ErrorString(XML_GetErrorCode(parser.get())),
                  static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
                  static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser.get())) + 1);
    return XmlTreeFail(pError, reason);
}

} // namespace jx
