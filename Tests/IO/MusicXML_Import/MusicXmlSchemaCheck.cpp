// The schema and the DTD are parsed once per test run and every exported file
// is validated in-process: a validator process per file spent most of these
// tests' time reading the schema again.
#include "MusicXmlSchemaCheck.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>

namespace jx::test {

namespace {

// Appends every message of the validators to the text given as context.
void CollectMessage(void* context, const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    static_cast<std::string*>(context)->append(line);
}

struct MusicXmlValidators {
    xmlSchemaPtr schema = nullptr;
    xmlDtdPtr dtd = nullptr;
    std::string setupErrors;

    MusicXmlValidators()
    {
        const std::string dir = MELVANE_MUSICXML_SCHEMA_DIR;
        xmlInitParser();
        // Imports resolve through the committed catalog, never the network.
        xmlLoadCatalog((dir + "/catalog.xml").c_str());
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        if (xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt((dir + "/musicxml.xsd").c_str())) {
            xmlSchemaSetParserErrors(parser, CollectMessage, CollectMessage, &setupErrors);
            schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
        dtd = xmlParseDTD(nullptr, reinterpret_cast<const xmlChar*>((dir + "/partwise.dtd").c_str()));
        if (schema == nullptr)
            setupErrors += "the MusicXML schema does not load\n";
        if (dtd == nullptr)
            setupErrors += "the partwise DTD does not load\n";
    }
};

} // namespace

std::string CheckMusicXmlFile(const std::string& path)
{
    static MusicXmlValidators validators;
    if (!validators.setupErrors.empty())
        return validators.setupErrors;

    std::string failures;
    xmlDocPtr document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    if (document == nullptr)
        return path + ": not well-formed XML\n";

    xmlSchemaValidCtxtPtr schemaCheck = xmlSchemaNewValidCtxt(validators.schema);
    xmlSchemaSetValidErrors(schemaCheck, CollectMessage, CollectMessage, &failures);
    if (xmlSchemaValidateDoc(schemaCheck, document) != 0)
        failures += path + " does not validate against the schema\n";
    xmlSchemaFreeValidCtxt(schemaCheck);

    xmlValidCtxtPtr dtdCheck = xmlNewValidCtxt();
    dtdCheck->userData = &failures;
    dtdCheck->error = CollectMessage;
    dtdCheck->warning = CollectMessage;
    if (xmlValidateDtd(dtdCheck, document, validators.dtd) != 1)
        failures += path + " does not validate against the partwise DTD\n";
    xmlFreeValidCtxt(dtdCheck);

    xmlFreeDoc(document);
    return failures;
}

} // namespace jx::test
