#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <pugixml.hpp>

// Helpers around pugixml for the package's XML parts.
namespace kovra::spreadsheet::xml {

// Parses a part; throws Error naming the part when it isn't well-formed XML.
void parse(pugi::xml_document& document, const QByteArray& bytes, const QString& partName);
// The document as stored in the package: UTF-8, its own declaration kept, no indentation added.
QByteArray saved(const pugi::xml_document& document);
// The same, written into a device; false when the device refused a write.
bool save(const pugi::xml_document& document, QIODevice& device);
// A node's markup without indentation: identical formats print identically.
QByteArray printed(const pugi::xml_node& node);

// The node's attribute, appended when it has none of that name.
pugi::xml_attribute attribute(pugi::xml_node node, const char* name);
void setAttribute(pugi::xml_node node, const char* name, const QString& value);
void setAttribute(pugi::xml_node node, const char* name, int value);
QString attributeText(const pugi::xml_node& node, const char* name);
QString text(const char* utf8);

} // namespace kovra::spreadsheet::xml
