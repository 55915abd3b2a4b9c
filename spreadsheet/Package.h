#pragma once

#include "spreadsheet/Relationship.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace kovra::spreadsheet {

class ScratchFolder;

// The parts of an Open Packaging zip archive, held in memory: raw bytes, or a parsed XML document
// once a part has been asked for as XML; a part released as finished waits in a scratch file
// instead. Part names are written without the leading "/" ("xl/workbook.xml"); the package itself
// is the source "" of the root relationships.
class Package {
public:
    // Writes a part's bytes into a device; false when the device refused a write.
    using PartWriter = std::function<bool(QIODevice&)>;

    // Reads every entry of the archive; throws Error when it isn't a readable zip archive with a
    // content types part. The files written on the package's way go to a ScratchFolder in
    // `scratchParent`, made when the first is written.
    Package(const QByteArray& archive, const QString& scratchParent);
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    ~Package();

    bool contains(const QString& part) const;
    // Parsed on first use; from then on the part is saved from this document. Throws Error when the
    // part is missing or isn't well-formed XML.
    pugi::xml_document& xml(const QString& part);

    // The part is complete for now: its bytes go to the scratch file and leave memory, so that a
    // package of many large parts needs no more memory than one of them. Asking for it again reads it
    // back.
    void release(const QString& part);
    // From now on the part's bytes are what `writer` writes rather than its document alone: for an
    // owner that holds some of the part outside the document. An empty writer ends that.
    void setWriter(const QString& part, PartWriter writer);

    // Adds an XML part that the package doesn't have yet, with its content type.
    void addXmlPart(const QString& part, const QString& contentType, const QByteArray& bytes);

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
    // Writes the package as a zip archive into the file at `path`, which it replaces; the released
    // parts are read from the scratch file as they are compressed, so that the whole never sits in
    // memory.
    void writeArchive(const QString& path);
    // A file in the package's ScratchFolder, removed with it, for the files written on its way.
    QString scratchPath(const QString& name);

    // "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
    static QString relationshipsPart(const QString& source);
    // The target as written beside `target` for a part in the same folder as its part.
    static QString siblingTarget(const QString& target, const QString& part);

private:
    // Where a released part's bytes lie in the scratch file.
    struct Released {
        qint64 offset;
        qint64 size;
    };

    QString duplicate(const QString& part, QHash<QString, QString>& copies);
    QByteArray bytesOf(const QString& part);
    QByteArray readReleased(const QString& part);
    // How a part that is not released is written: by its owner, from its document or as its bytes.
    PartWriter writerOf(const QString& part);
    // Appends what `writer` writes to the scratch file of released parts.
    Released writeToScratch(const PartWriter& writer);
    QString freeNameLike(const QString& part);
    void addPart(const QString& part, const QByteArray& bytes);
    void removePart(const QString& part);
    pugi::xml_node contentOverride(const QString& part);

    std::vector<QString> m_order;
    QHash<QString, QByteArray> m_bytes;
    std::map<QString, std::unique_ptr<pugi::xml_document>> m_documents;
    QHash<QString, Released> m_released;
    QHash<QString, PartWriter> m_writers;
    QHash<QString, int> m_lastNumbers; // by part name without its number, for freeNameLike()
    QString m_scratchParent;
    std::unique_ptr<ScratchFolder> m_scratch;
    std::unique_ptr<QFile> m_releasedParts;
};

} // namespace kovra::spreadsheet
