/*
 * Turns package parts into pugixml trees and back. Reading throws on broken markup; writing hands
 * pugixml's chunks to a small writer that either appends them to a byte array or passes them to a
 * device and remembers a failure. The attribute helpers share one find-or-append step, and text
 * crosses between QString and pugixml as UTF-8.
 */
#include "spreadsheet/Xml.h"

#include "spreadsheet/Error.h"

namespace kovra::spreadsheet::xml {

namespace {
class ByteArrayWriter : public pugi::xml_writer {
public:
    explicit ByteArrayWriter(QByteArray& bytes)
        : m_bytes(bytes)
    {}
    void write(const void* data, size_t size) override
    {
        m_bytes.append(static_cast<const char*>(data), qsizetype(size));
    }

private:
    QByteArray& m_bytes;
};

class DeviceWriter : public pugi::xml_writer {
public:
    explicit DeviceWriter(QIODevice& device)
        : m_device(device)
    {}
    void write(const void* data, size_t size) override
    {
        // pugixml's callback returns nothing, so a refused or short write is kept in the flag. The
        // || also skips the device after the first failure, so no later chunk lands behind a gap.
        m_failed = m_failed || m_device.write(static_cast<const char*>(data), qint64(size)) != qint64(size);
    }
    bool failed() const { return m_failed; }

private:
    QIODevice& m_device;
    bool m_failed = false;
};

constexpr unsigned kSaveFormat = pugi::format_raw;
} // namespace

void parse(pugi::xml_document& document, const QByteArray& bytes, const QString& partName)
{
    // A text of spaces alone is kept where it is an element's only content (<t> </t>); the
    // indentation between elements is not.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.constData(), size_t(bytes.size()), options, pugi::encoding_auto);
    // Empty input fails here as well: pugixml reports a document without a root element as an
    // error.
    if (!result)
        throw Error(QStringLiteral("%1 のXMLが壊れています (%2, 位置 %3)")
                        .arg(partName, text(result.description()))
                        .arg(result.offset));
}

QByteArray saved(const pugi::xml_document& document)
{
    QByteArray bytes;
    ByteArrayWriter writer(bytes);
    document.save(writer, "", kSaveFormat, pugi::encoding_utf8);
    return bytes;
}

bool save(const pugi::xml_document& document, QIODevice& device)
{
    DeviceWriter writer(device);
    document.save(writer, "", kSaveFormat, pugi::encoding_utf8);
    return !writer.failed();
}

QByteArray printed(const pugi::xml_node& node)
{
    QByteArray bytes;
    ByteArrayWriter writer(bytes);
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return bytes;
}

pugi::xml_attribute attribute(pugi::xml_node node, const char* name)
{
    // A missing attribute is a null handle that tests false. A new one goes after those already
    // there.
    pugi::xml_attribute found = node.attribute(name);
    return found ? found : node.append_attribute(name);
}

void setAttribute(pugi::xml_node node, const char* name, const QString& value)
{
    attribute(node, name).set_value(value.toUtf8().constData());
}

void setAttribute(pugi::xml_node node, const char* name, int value)
{
    attribute(node, name).set_value(value);
}

QString attributeText(const pugi::xml_node& node, const char* name)
{
    // A missing attribute and an empty one both read as an empty string.
    return text(node.attribute(name).value());
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace kovra::spreadsheet::xml
