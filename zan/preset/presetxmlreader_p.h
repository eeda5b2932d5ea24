#pragma once

#include <QByteArray>

namespace Zan::PresetXmlDetail {

// What the reader refuses before Qt's parser sees a document: a document type declaration first,
// then an element with more than maxAttributes attributes. Text as the reader scans it (UTF-8).
enum class Refusal { None, DocumentType, TooManyAttributes };
Refusal refusalBeforeParsing(const QByteArray &xml, int maxAttributes);

// The two scans refusalBeforeParsing does in one pass, each on its own: any "<!" that opens no
// comment or CDATA section, and the most '=' inside one tag outside quoted values. Comments, CDATA
// sections and processing instructions are passed over (by the count also "<!...>" declarations).
bool declaresDocumentType(const QByteArray &xml);
int mostAttributesOnOneElement(const QByteArray &xml);

} // namespace Zan::PresetXmlDetail
