/*
 * Reads a zip archive into named parts, hands them out as XML documents, copies and drops them
 * along their relationships, and writes them back as an archive. A part's content sits in one of
 * three places: raw bytes, a parsed document or the scratch file. xml() moves it to a document,
 * release() to the scratch file, and addPart() back to bytes. A writer, when set, takes the place
 * of the document or bytes on output. The content types part is itself kept as a document, which
 * has to follow each part added, copied or removed.
 */
#include "spreadsheet/Package.h"

#include "base/DiskFull.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/ScratchFolder.h"
#include "spreadsheet/Xml.h"

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <zip.h>

namespace kovra::spreadsheet {

namespace {
const QString kContentTypes = QStringLiteral("[Content_Types].xml");
constexpr zip_uint32_t kCompressionLevel = 6;

// Covers the short time in which no archive owns the source yet.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePointer = std::unique_ptr<zip_source_t, SourceFree>;

// Discarding writes nothing, so an archive left behind by an exception is dropped without being
// saved.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePointer = std::unique_ptr<zip_t, ArchiveDiscard>;

QString folderOf(const QString& part)
{
    return part.left(part.lastIndexOf(u'/') + 1);
}
QString fileNameOf(const QString& part)
{
    return part.mid(part.lastIndexOf(u'/') + 1);
}

// A target is relative to its source's folder unless it starts with "/". From
// "xl/worksheets/sheet1.xml", "../drawings/drawing1.xml" becomes "xl/drawings/drawing1.xml". The
// package itself, source "", has the empty folder, so its targets start at the root.
QString resolvedTarget(const QString& source, const QString& target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.startsWith(u'/'))
        return QDir::cleanPath(decoded.mid(1));
    return QDir::cleanPath(folderOf(source) + decoded);
}

// Ends `error`, so the caller must not use it afterwards. The reason is copied first because its
// text belongs to the error.
Error zipError(zip_error_t* error, const QString& what)
{
    const QString reason = QString::fromLocal8Bit(zip_error_strerror(error));
    zip_error_fini(error);
    return Error(QStringLiteral("%1 (%2)").arg(what, reason));
}

QByteArray readEntry(zip_t* archive, zip_uint64_t index, const QString& name)
{
    zip_stat_t stat;
    zip_file_t* file =
        zip_stat_index(archive, index, 0, &stat) == 0 ? zip_fopen_index(archive, index, 0) : nullptr;
    if (!file)
        throw Error(
            QStringLiteral("%1 を読めません (%2)").arg(name, QString::fromLocal8Bit(zip_strerror(archive))));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    // Fetched before the file is closed, for the message belongs to the open file.
    const QString reason = QString::fromLocal8Bit(zip_file_strerror(file));
    zip_fclose(file);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        throw Error(QStringLiteral("%1 を読めません (%2)").arg(name, reason));
    return bytes;
}
} // namespace

Package::Package(const QByteArray& archive, const QString& scratchParent)
    : m_scratchParent(scratchParent)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It isn't copied either, so `archive` must outlive
    // `zip`, as it does within this constructor.
    SourcePointer source(
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error));
    if (!source)
        throw zipError(&error, QStringLiteral("ZIP形式として読めません"));
    ArchivePointer zip(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip)
        throw zipError(&error, QStringLiteral("ZIP形式として読めません"));
    source.release(); // the archive owns it now
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const QString name =
            QString::fromUtf8(zip_get_name(zip.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS));
        // Names that end in "/" are folder entries and have no content to keep.
        if (name.isEmpty() || name.endsWith(u'/'))
            continue;
        addPart(name, readEntry(zip.get(), zip_uint64_t(index), name));
    }
    if (!contains(kContentTypes))
        throw Error(QStringLiteral("%1 がありません").arg(kContentTypes));
    // Parsed at once, so that a malformed content types part fails the opening and not some later
    // call.
    xml(kContentTypes);
}

// Defined here, where ScratchFolder is a complete type, as its unique_ptr needs. Members are
// destroyed in reverse order, so the file of released parts is closed before its folder goes.
Package::~Package() = default;

bool Package::contains(const QString& part) const
{
    // A writer alone doesn't make a part exist; it only changes how an existing one is written.
    return m_bytes.contains(part) || m_documents.count(part) > 0 || m_released.contains(part);
}

// The document is held by pointer, so the reference stays good while other parts are added. It
// ends when this part is released, replaced or removed.
pugi::xml_document& Package::xml(const QString& part)
{
    if (const auto found = m_documents.find(part); found != m_documents.end())
        return *found->second;
    if (m_released.contains(part)) {
        m_bytes.insert(part, readReleased(part));
        m_released.remove(part);
    }
    if (!m_bytes.contains(part))
        throw Error(QStringLiteral("%1 がありません").arg(part));
    auto document = std::make_unique<pugi::xml_document>();
    xml::parse(*document, m_bytes.value(part), part);
    // Dropped only after parsing succeeded; when parse() throws, the raw bytes are still there.
    m_bytes.remove(part);
    return *m_documents.emplace(part, std::move(document)).first->second;
}

void Package::addXmlPart(const QString& part, const QString& contentType, const QByteArray& bytes)
{
    // Precondition: the name is new. The Override below is appended without looking for one that
    // already names the part.
    addPart(part, bytes);
    pugi::xml_node type = xml(kContentTypes).child("Types").append_child("Override");
    xml::setAttribute(type, "PartName", u'/' + part);
    xml::setAttribute(type, "ContentType", contentType);
}

void Package::release(const QString& part)
{
    if (m_released.contains(part))
        return;
    if (!contains(part))
        throw Error(QStringLiteral("%1 がありません").arg(part));
    // Written before anything is dropped: the writer may refer to the document erased below, and a
    // failed write throws with the part still in memory.
    m_released.insert(part, writeToScratch(writerOf(part)));
    m_writers.remove(part);
    m_documents.erase(part);
    m_bytes.remove(part);
}

void Package::setWriter(const QString& part, PartWriter writer)
{
    if (writer)
        m_writers.insert(part, std::move(writer));
    else
        m_writers.remove(part);
}

Package::Released Package::writeToScratch(const PartWriter& writer)
{
    if (!m_releasedParts) {
        m_releasedParts = std::make_unique<QFile>(scratchPath(QStringLiteral("parts")));
        if (!m_releasedParts->open(QIODevice::ReadWrite | QIODevice::NewOnly,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Error(QStringLiteral("一時ファイルを作れません。\n%1").arg(m_releasedParts->errorString()));
    }
    QFile& file = *m_releasedParts;
    // Starts at the file's end, not its current position, which readReleased() moves. Bytes left
    // by an earlier failed write are simply passed over.
    const qint64 offset = file.size();
    // Flushed, for the archive reads the scratch file by its name.
    if (!file.seek(offset) || !writer(file) || !file.flush())
        throw Error(QStringLiteral("一時ファイルに書けません。\n%1").arg(writeFailureReason(file)));
    return Released{offset, file.pos() - offset};
}

QList<Relationship> Package::relationships(const QString& source)
{
    const QString part = relationshipsPart(source);
    QList<Relationship> result;
    if (!contains(part))
        return result;
    for (const pugi::xml_node node : xml(part).child("Relationships").children("Relationship")) {
        Relationship relationship{xml::attributeText(node, "Id"), xml::attributeText(node, "Type"),
                                  xml::attributeText(node, "Target"), QString()};
        // `part` stays empty for an external target, which is how dropUnreachableParts() tells
        // that there is nothing to follow.
        if (xml::attributeText(node, "TargetMode") != QLatin1String("External"))
            relationship.part = resolvedTarget(source, relationship.target);
        result << relationship;
    }
    return result;
}

QString Package::addRelationship(const QString& source, const QString& type, const QString& target)
{
    // The source must already have a relationships part; xml() throws when it has none.
    pugi::xml_node list = xml(relationshipsPart(source)).child("Relationships");
    const auto taken = [&](const QByteArray& id) {
        return bool(list.find_child_by_attribute("Relationship", "Id", id.constData()));
    };
    // Numbered after the count, the first try is free unless ids were removed.
    const auto count =
        std::distance(list.children("Relationship").begin(), list.children("Relationship").end());
    // With rId1 and rId3 left after a removal, the count gives 3, which is taken, so the new id is
    // rId4.
    int number = int(count) + 1;
    while (taken("rId" + QByteArray::number(number)))
        ++number;
    const QString id = QStringLiteral("rId%1").arg(number);
    pugi::xml_node node = list.append_child("Relationship");
    xml::setAttribute(node, "Id", id);
    xml::setAttribute(node, "Type", type);
    xml::setAttribute(node, "Target", target);
    return id;
}

void Package::removeRelationship(const QString& source, const QString& id)
{
    pugi::xml_node list = xml(relationshipsPart(source)).child("Relationships");
    // An unknown id finds a null node, and removing that does nothing. The target part itself
    // stays until dropUnreachableParts().
    list.remove_child(list.find_child_by_attribute("Relationship", "Id", id.toUtf8().constData()));
}

QString Package::duplicate(const QString& part)
{
    QHash<QString, QString> copies;
    return duplicate(part, copies);
}

QString Package::duplicate(const QString& part, QHash<QString, QString>& copies)
{
    if (const auto done = copies.constFind(part); done != copies.constEnd())
        return *done;
    const QString copy = freeNameLike(part);
    // Noted before the targets are followed, so that parts referring to each other in a circle end
    // the recursion, and one referred to twice is copied once.
    copies.insert(part, copy);
    // These are the bytes as they would be saved, including what a writer adds. The copy starts as
    // plain bytes without a writer.
    addPart(copy, bytesOf(part));
    // A part without an Override has its type from its extension, which the copy keeps.
    if (const pugi::xml_node contentType = contentOverride(part)) {
        pugi::xml_node copied = contentType.parent().insert_copy_after(contentType, contentType);
        xml::setAttribute(copied, "PartName", u'/' + copy);
    }

    const QString relationships = relationshipsPart(part);
    if (!contains(relationships))
        return copy;
    const QString copiedRelationships = relationshipsPart(copy);
    addPart(copiedRelationships, xml::saved(xml(relationships)));
    for (pugi::xml_node node : xml(copiedRelationships).child("Relationships").children("Relationship")) {
        const QString target = xml::attributeText(node, "Target");
        // Resolved from the original part, which gives the same result as from the copy since both
        // lie in one folder.
        const QString targetPart = resolvedTarget(part, target);
        // Images are shared; outside targets and dangling ones are kept as written.
        if (xml::attributeText(node, "TargetMode") == QLatin1String("External") ||
            xml::attributeText(node, "Type") == relationship_type::kImage || !contains(targetPart))
            continue;
        // Keeps the target's written form: "../drawings/drawing1.xml" becomes
        // "../drawings/drawing2.xml" when the copy got the number 2.
        xml::setAttribute(node, "Target", siblingTarget(target, duplicate(targetPart, copies)));
    }
    return copy;
}

void Package::dropUnreachableParts()
{
    // No relationship leads to the content types part, so it is marked from the start.
    QSet<QString> reachable{kContentTypes};
    // The walk begins at the package itself, the source "". Marking a part before it is queued
    // keeps circular relationships from looping.
    QList<QString> sources{QString()};
    while (!sources.isEmpty()) {
        const QString source = sources.takeLast();
        reachable.insert(relationshipsPart(source));
        for (const Relationship& relationship : relationships(source)) {
            if (!relationship.part.isEmpty() && contains(relationship.part) &&
                !reachable.contains(relationship.part)) {
                reachable.insert(relationship.part);
                sources << relationship.part;
            }
        }
    }
    // A copy, because removePart() erases from m_order during the loop.
    const std::vector<QString> parts = m_order;
    for (const QString& part : parts) {
        if (!reachable.contains(part))
            removePart(part);
    }
}

void Package::writeArchive(const QString& path)
{
    // zip_open() reports a bare code, which is wrapped in a zip_error_t below so that zipError()
    // can word it.
    int code = ZIP_ER_OK;
    ArchivePointer zip(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        throw zipError(&error, QStringLiteral("ZIP形式で書けません"));
    }

    // The content types part first, as every writer does; the entries keep the archive's data
    // until it is closed.
    std::vector<QString> order = m_order;
    // Stable, so the other parts keep the order in which they were read or added.
    std::stable_partition(order.begin(), order.end(),
                          [](const QString& part) { return part == kContentTypes; });
    std::vector<QByteArray> contents;
    contents.reserve(order.size());
    for (const QString& part : order) {
        zip_source_t* entry = nullptr;
        const auto released = m_released.constFind(part);
        const auto written = m_writers.constFind(part);
        if (released != m_released.constEnd() || written != m_writers.constEnd()) {
            // Read from the scratch file when the archive is closed.
            const Released place = released != m_released.constEnd() ? *released : writeToScratch(*written);
            entry = zip_source_file(zip.get(), QFile::encodeName(m_releasedParts->fileName()).constData(),
                                    zip_uint64_t(place.offset), zip_int64_t(place.size));
        } else {
            const auto document = m_documents.find(part);
            contents.push_back(document != m_documents.end() ? xml::saved(*document->second)
                                                             : m_bytes.value(part));
            entry = zip_source_buffer(zip.get(), contents.back().constData(),
                                      zip_uint64_t(contents.back().size()), 0);
        }
        const zip_int64_t index =
            entry ? zip_file_add(zip.get(), part.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // libzip takes over the source only when the entry was added; after a failure it is
            // still ours to free. A null source is accepted here.
            zip_source_free(entry);
            throw Error(QStringLiteral("%1 を書けません (%2)")
                            .arg(part, QString::fromLocal8Bit(zip_strerror(zip.get()))));
        }
        // zlib's own default level, as other writers use; libzip's default is the slow maximum.
        zip_set_file_compression(zip.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, kCompressionLevel);
    }
    // Compression and the reading of all sources happen in this call, so `contents` and the
    // scratch file must last until it returns. On failure the archive stays open and
    // ArchiveDiscard ends it.
    if (zip_close(zip.get()) < 0)
        throw Error(
            QStringLiteral("ZIP形式で書けません (%1)").arg(QString::fromLocal8Bit(zip_strerror(zip.get()))));
    zip.release(); // closed
}

QString Package::scratchPath(const QString& name)
{
    if (!m_scratch)
        m_scratch = std::make_unique<ScratchFolder>(m_scratchParent);
    return m_scratch->filePath(name);
}

QString Package::relationshipsPart(const QString& source)
{
    // For the package itself, "", this gives "_rels/.rels".
    return folderOf(source) + QStringLiteral("_rels/") + fileNameOf(source) + QStringLiteral(".rels");
}

QString Package::siblingTarget(const QString& target, const QString& part)
{
    return folderOf(target) + fileNameOf(part);
}

QString Package::freeNameLike(const QString& part)
{
    // "xl/worksheets/sheet1.xml" → "xl/worksheets/sheet2.xml", the first number not taken.
    const QString folder = folderOf(part);
    QString stem = fileNameOf(part);
    QString extension;
    if (const qsizetype dot = stem.lastIndexOf(u'.'); dot > 0) {
        extension = stem.mid(dot);
        stem.truncate(dot);
    }
    while (!stem.isEmpty() && stem.back().isDigit())
        stem.chop(1);
    // Numbers below the last one given are taken or were taken: a sheet copied once per record
    // doesn't try them all again.
    int& number = m_lastNumbers[folder + stem + extension];
    for (++number;; ++number) {
        const QString candidate = folder + stem + QString::number(number) + extension;
        if (!contains(candidate))
            return candidate;
    }
}

QByteArray Package::bytesOf(const QString& part)
{
    // Read without bringing the part back to memory: it stays released.
    if (m_released.contains(part))
        return readReleased(part);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writerOf(part)(buffer);
    return buffer.data();
}

Package::PartWriter Package::writerOf(const QString& part)
{
    if (const auto writer = m_writers.constFind(part); writer != m_writers.constEnd())
        return *writer;
    // The writer holds the document by reference, so it must be used before the part is released,
    // replaced or removed. The one for raw bytes below holds its own share of them.
    if (const auto document = m_documents.find(part); document != m_documents.end())
        return [&saved = *document->second](QIODevice& device) {
            return xml::save(saved, device);
        };
    return [bytes = m_bytes.value(part)](QIODevice& device) {
        return device.write(bytes) == bytes.size();
    };
}

QByteArray Package::readReleased(const QString& part)
{
    const Released released = m_released.value(part);
    QByteArray bytes;
    if (m_releasedParts->seek(released.offset))
        bytes = m_releasedParts->read(released.size);
    // Catches a failed seek as well as a short read, for `bytes` is then still empty.
    if (bytes.size() != released.size)
        throw Error(QStringLiteral("%1 を一時ファイルから読めません。\n%2")
                        .arg(part, m_releasedParts->errorString()));
    return bytes;
}

void Package::addPart(const QString& part, const QByteArray& bytes)
{
    // A name that is already there keeps its place in the order and only gets new content; its
    // former document, released bytes and writer go.
    if (!contains(part))
        m_order.push_back(part);
    m_documents.erase(part);
    m_released.remove(part);
    m_writers.remove(part);
    m_bytes.insert(part, bytes);
}

void Package::removePart(const QString& part)
{
    m_order.erase(std::remove(m_order.begin(), m_order.end(), part), m_order.end());
    m_bytes.remove(part);
    m_documents.erase(part);
    m_released.remove(part);
    m_writers.remove(part);
    // Without this the content types would still name a part that the archive no longer has.
    if (const pugi::xml_node contentType = contentOverride(part))
        contentType.parent().remove_child(contentType);
}

// Null when no Override names the part. Part names carry a leading "/" in the content types,
// unlike everywhere else in this class.
pugi::xml_node Package::contentOverride(const QString& part)
{
    return xml(kContentTypes)
        .child("Types")
        .find_child_by_attribute("Override", "PartName", (u'/' + part).toUtf8().constData());
}

} // namespace kovra::spreadsheet
