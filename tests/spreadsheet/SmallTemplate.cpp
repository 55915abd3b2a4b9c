/*
 * Builds small workbooks with libxlsxwriter and opens saved packages with libzip, so that tests
 * have known input and can look at or alter single parts. The two writers build a workbook in
 * memory, and the file is written when the workbook is closed. The two archive functions open the
 * package anew on each call and keep nothing between calls, so a read after a replace sees the new
 * bytes. Failures come out as std::runtime_error, once the archive handles are released.
 */
#include "SmallTemplate.h"

#include <QFile>
#include <stdexcept>
#include <xlsxwriter.h>
#include <zip.h>

namespace kovra::spreadsheet::test {

namespace {
// A picture of one transparent pixel, as a PNG file.
const unsigned char kPixel[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00,
    0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01,
    0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
} // namespace

void writeSmallTemplate(const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* twoDecimals = workbook_add_format(workbook);
    format_set_num_format(twoDecimals, "0.00");
    format_set_italic(twoDecimals);
    lxw_format* oneDecimal = workbook_add_format(workbook);
    format_set_num_format(oneDecimal, "0.0");

    lxw_worksheet* form = workbook_add_worksheet(workbook, "Sheet1");
    worksheet_write_string(form, 0, 0, "見出し", bold);
    // Written as a string, since a number would lose the leading zeros.
    worksheet_write_string(form, 0, 1, "00123", nullptr);
    worksheet_write_number(form, 0, 2, 42, twoDecimals);
    worksheet_write_string(form, 1, 6, "右", nullptr);
    worksheet_merge_range(form, 2, 4, 2, 5, "結合", nullptr);
    worksheet_merge_range(form, 4, 1, 5, 2, "", nullptr);
    worksheet_set_column(form, 1, 1, 20, nullptr);
    worksheet_set_column(form, 3, 3, 9, oneDecimal);
    worksheet_set_column(form, 4, 5, 15, nullptr);
    worksheet_print_area(form, 0, 0, 9, 7);
    worksheet_insert_image_buffer(form, 0, 8, kPixel, sizeof kPixel);
    worksheet_activate(form);

    lxw_worksheet* data = workbook_add_worksheet(workbook, "Data");
    worksheet_write_number(data, 0, 0, 7, nullptr);
    worksheet_write_string(data, 2, 0, "x", nullptr);
    worksheet_write_formula(data, 1, 1, "=A1*2", nullptr);
    // The format is what makes this cell exist in the file: libxlsxwriter leaves out a blank cell
    // without one.
    worksheet_write_blank(data, 9, 0, bold);

    workbook_define_name(workbook, "Total", "=Sheet1!$C$1");
    // Closing writes the file and frees the workbook even when it fails, so the error path has
    // nothing left to release.
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}

void writeTemplateWithoutTexts(const QString& path)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    worksheet_write_number(workbook_add_worksheet(workbook, "Sheet1"), 0, 0, 1, nullptr);
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(error));
}

QByteArray readEntry(const QString& archivePath, const QString& entry)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    zip_stat_t stat;
    // The checks run in this order because stat is filled in only when the entry is found. A
    // missing archive and a missing entry both end as a null file.
    zip_file_t* file = archive && zip_stat(archive, entry.toUtf8().constData(), 0, &stat) == 0
                           ? zip_fopen_index(archive, stat.index, 0)
                           : nullptr;
    if (!file) {
        if (archive)
            zip_discard(archive);
        throw std::runtime_error("cannot open the entry");
    }
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    // zip_fread returns the number of bytes or -1, so the comparison below is signed. It waits
    // until both handles are closed, which lets the throw leave nothing open.
    const zip_int64_t read = zip_fread(file, content.data(), stat.size);
    zip_fclose(file);
    zip_discard(archive);
    if (read != zip_int64_t(stat.size))
        throw std::runtime_error("cannot read the entry");
    return content;
}

void replaceEntry(const QString& archivePath, const QString& entry, const QByteArray& content)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), 0, &error);
    if (!archive)
        throw std::runtime_error("cannot open the archive");
    // The archive copies the bytes when it is closed, below.
    zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
    // The archive owns the source only once this call succeeds; after a failure the source is
    // still the caller's to free.
    if (zip_file_add(archive, entry.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        zip_discard(archive);
        throw std::runtime_error("cannot replace the entry");
    }
    // A failed close leaves the archive open, with its changes pending, so it has to be discarded
    // as well.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write the archive");
    }
}

} // namespace kovra::spreadsheet::test
