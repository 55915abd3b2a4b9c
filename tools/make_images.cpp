// Draws the login image, the window icon and the desktop menu's icon at build time, so that no binary image
// is kept in the repository and a hospital can replace either file in files/ with its own.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage emblem(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    painter.setBrush(QColor(0x0B, 0x0B, 0x61));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(area);
    // A white cross over a stylised incision line.
    painter.setBrush(Qt::white);
    const qreal arm = size * 0.14;
    const QPointF centre = area.center();
    painter.drawRect(QRectF(centre.x() - arm / 2, centre.y() - arm * 2, arm, arm * 4));
    painter.drawRect(QRectF(centre.x() - arm * 2, centre.y() - arm / 2, arm * 4, arm));
    QPen seam(QColor(0xA9, 0xF5, 0xD0), size * 0.04, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(seam);
    QPainterPath path(QPointF(area.left() + size * 0.16, area.bottom() - size * 0.2));
    path.cubicTo(QPointF(centre.x(), area.bottom() - size * 0.05),
                 QPointF(centre.x(), area.bottom() - size * 0.35),
                 QPointF(area.right() - size * 0.16, area.bottom() - size * 0.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 2;
    const bool loginImageWritten = emblem(120).save(arguments.at(1), "PNG");
    const bool windowIconWritten = emblem(32).save(arguments.at(2), "ICO");
    const bool menuIconWritten = emblem(64).save(arguments.at(3), "PNG");
    return loginImageWritten && windowIconWritten && menuIconWritten ? 0 : 1;
}
