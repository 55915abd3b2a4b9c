#pragma once

#include "spreadsheet/Relationship.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace kovra::spreadsheet {

// The parts of an Open Packaging zip archive, held in memory: raw bytes, or a parsed XML document
// once a part has been asked for as XML. Part names are written without the leading "/"
// ("xl/workbook.xml"); the package itself is the source "" of the root relationships.
class Package {
public:
    // Reads every entry of the archive; throws Error when it isn't a readable zip archive with a
    // content types part.
    explicit Package(const QByteArray& archive);
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    ~Package();

    bool contains(const QString& part) const;
    // Parsed on first use; from then on the part is saved from this document. Throws Error when the
    // part is missing or isn't well-formed XML.
    pugi::xml_document& xml(const QString& part);

    // The relationships that start at a part (empty when it has none).
    QList<Relationship> relationships(const QString& source);
    // Returns the new relationship's id.
    QString addRelationship(const QString& source, const QString& type, const QString& target);
    void removeRelationship(const QString& source, const QString& id);

    // Copies a part under a free name beside it, with its content type and relationships; the parts
    // it refers to are copied with it, except images, which the copies share. Returns the copy's name.
    QString duplicate(const QString& part);

    // Removes the parts that no relationship chain from the package reaches any more.
    void dropUnreachableParts();
    // The package as a zip archive.
    QByteArray archive() const;

    // "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
    static QString relationshipsPart(const QString& source);
    // The target as written beside `target` for a part in the same folder as its part.
    static QString siblingTarget(const QString& target, const QString& part);

private:
    QString duplicate(const QString& part, QHash<QString, QString>& copies);
    QString freeNameLike(const QString& part) const;
    void addPart(const QString& part, const QByteArray& bytes);
    void removePart(const QString& part);
    pugi::xml_node contentOverride(const QString& part);

    std::vector<QString> m_order;
    QHash<QString, QByteArray> m_bytes;
    std::map<QString, std::unique_ptr<pugi::xml_document>> m_documents;
};

} // namespace kovra::spreadsheet
