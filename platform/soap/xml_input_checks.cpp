#include "platform/soap/xml_input_checks.h"

#include <algorithm>
#include <limits>
#include <new>

namespace soap {

std::string refusalText(XmlRefusal refusal, std::size_t maxDepth) {
    if (refusal == XmlRefusal::DocumentType) {
        return "The response carries a document type declaration (DTD), which SOAP does not "
               "allow in a message";
    }
    return "The response nests its elements more than " + std::to_string(maxDepth) + " levels deep";
}

std::string notWellFormedText(xmlParserCtxt& ctxt) {
    const xmlError* error = xmlCtxtGetLastError(&ctxt);
    std::string message = error && error->message ? error->message : "unreadable";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return "The response is not well-formed XML: " + message;
}

std::string encodingToRead(std::string_view text, std::string_view charset) {
    if (text.starts_with("\xEF\xBB\xBF"))
        return "UTF-8";
    if (text.starts_with("\xFE\xFF"))
        return "UTF-16BE";
    if (text.starts_with("\xFF\xFE"))
        return "UTF-16LE";
    return std::string(charset);
}

bool fitsTheParser(std::string_view text) {
    return text.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

bool foundFault(const xmlParserCtxt& ctxt) {
    // Bytes the encoding cannot decode stop the parser, marked in its input or as its error.
    const bool undecodable =
        (ctxt.input != nullptr && ctxt.input->buf != nullptr && ctxt.input->buf->error != 0) ||
        ctxt.errNo == XML_PARSER_EOF;
    return !ctxt.wellFormed || undecodable;
}

std::string_view startMessage(xmlParserCtxt& ctxt, std::string_view text, std::string_view charset,
                              int options) {
    // The first bytes go with the reset, where a byte order mark or the first characters tell
    // the parser the encoding when no charset is given.
    const std::string encoding = encodingToRead(text, charset);
    const std::size_t first = std::min<std::size_t>(text.size(), 4);
    if (xmlCtxtResetPush(&ctxt, text.data(), static_cast<int>(first), nullptr,
                         encoding.empty() ? nullptr : encoding.c_str()) != 0) {
        throw std::bad_alloc();
    }
    // Large values (base64 documents of many megabytes) pass libxml2's default limits; the size
    // of the whole answer is bounded by the transport instead, and its depth by the readers'
    // own bound, which the huge option would otherwise lift.
    xmlCtxtUseOptions(&ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                 XML_PARSE_HUGE | options);
    return text.substr(first);
}

}  // namespace soap
