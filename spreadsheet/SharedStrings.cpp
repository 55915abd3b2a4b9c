#include "spreadsheet/SharedStrings.h"

#include "spreadsheet/CellText.h"
#include "spreadsheet/Error.h"
#include "spreadsheet/Xml.h"

namespace kovra::spreadsheet {

SharedStrings::SharedStrings(const pugi::xml_document& document)
{
    for (const pugi::xml_node item : document.child("sst").children("si"))
        m_texts << itemText(item);
}

QString SharedStrings::text(int index) const
{
    if (index < 0 || index >= m_texts.size())
        throw Error(QStringLiteral("共有文字列 %1 がありません").arg(index));
    return m_texts.at(index);
}

QString SharedStrings::itemText(const pugi::xml_node& item)
{
    QString text = xml::text(item.child("t").text().get());
    for (const pugi::xml_node run : item.children("r"))
        text += xml::text(run.child("t").text().get());
    return cell_text::unescaped(text);
}

} // namespace kovra::spreadsheet
