#include "app/shell/AppIcons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace calvex {

namespace {

QPixmap sheetPicture(int size, const QColor &accent, const QString &mark)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = size / 10.0;
    const QRectF page(m, m * 0.5, size - 2 * m, size - m);
    p.setPen(QPen(QColor(60, 60, 60), std::max<qreal>(1, size / 32.0)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, m * 0.6, m * 0.6);
    p.setPen(QPen(QColor(150, 150, 150), std::max<qreal>(1, size / 48.0)));
    for (int i = 1; i < 5; ++i) {
        const qreal y = page.top() + page.height() * i / 5.0;
        p.drawLine(QPointF(page.left() + m * 0.4, y), QPointF(page.right() - m * 0.4, y));
    }
    p.drawLine(QPointF(page.left() + page.width() * 0.3, page.top() + m * 0.4),
               QPointF(page.left() + page.width() * 0.3, page.bottom() - m * 0.4));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QRectF(size * 0.45, size * 0.45, size * 0.5, size * 0.5));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setBold(true);
    f.setPixelSize(std::max(6, int(size * 0.3)));
    p.setFont(f);
    p.drawText(QRectF(size * 0.45, size * 0.45, size * 0.5, size * 0.5), Qt::AlignCenter, mark);
    return pm;
}

QIcon sheetIcon(const QColor &accent, const QString &mark)
{
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(sheetPicture(s, accent, mark));
    return icon;
}

} // namespace

QIcon AppIcons::programIcon()
{
    static const QIcon icon = sheetIcon(QColor(0, 110, 190), QStringLiteral("算"));
    return icon;
}

QIcon AppIcons::documentIcon()
{
    static const QIcon icon = sheetIcon(QColor(210, 120, 20), QStringLiteral("稿"));
    return icon;
}

QPixmap AppIcons::splashPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0, 84, 150));
    g.setColorAt(1, QColor(0, 150, 200));
    p.fillRect(pm.rect(), g);
    p.drawPixmap(28, (size.height() - 96) / 2, programIcon().pixmap(96, 96));
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(140, size.height() / 2 - 50, size.width() - 150, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Calvex工程量计算稿"));
    QFont sub = title;
    sub.setPixelSize(18);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(140, size.height() / 2, size.width() - 150, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("V2.69"));
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRect(0, size.height() - 36, size.width() - 16, 24), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("正在启动…"));
    return pm;
}

QIcon AppIcons::textIcon(const QString &text, bool bold, bool italic, const QColor &color)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(bold || text.size() <= 2);
    f.setItalic(italic);
    f.setPixelSize(text.size() <= 1 ? 24 : text.size() == 2 ? 18 : 13);
    p.setFont(f);
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

QIcon AppIcons::commandIcon(const QString &command)
{
    QStyle *st = QApplication::style();
    if (command == QLatin1String("MenNew"))
        return st->standardIcon(QStyle::SP_FileIcon);
    if (command == QLatin1String("MenOpen"))
        return st->standardIcon(QStyle::SP_DialogOpenButton);
    if (command == QLatin1String("MenSave"))
        return st->standardIcon(QStyle::SP_DialogSaveButton);
    if (command == QLatin1String("MenExit"))
        return st->standardIcon(QStyle::SP_DialogCloseButton);
    if (command == QLatin1String("MenUndo"))
        return st->standardIcon(QStyle::SP_ArrowBack);
    if (command == QLatin1String("MenRedo"))
        return st->standardIcon(QStyle::SP_ArrowForward);
    if (command == QLatin1String("MenRefurbish"))
        return st->standardIcon(QStyle::SP_BrowserReload);
    if (command == QLatin1String("MenDek"))
        return st->standardIcon(QStyle::SP_FileDialogListView);
    if (command == QLatin1String("MenProperties"))
        return st->standardIcon(QStyle::SP_FileDialogInfoView);
    if (command == QLatin1String("MenPreview"))
        return st->standardIcon(QStyle::SP_FileDialogContentsView);
    if (command == QLatin1String("MenPrint"))
        return textIcon(QStringLiteral("印"));
    if (command == QLatin1String("MenCut"))
        return textIcon(QStringLiteral("剪"));
    if (command == QLatin1String("MenCopy"))
        return textIcon(QStringLiteral("复"));
    if (command == QLatin1String("MenPause"))
        return textIcon(QStringLiteral("粘"));
    if (command == QLatin1String("MenGjGcl"))
        return textIcon(QStringLiteral("构"));
    if (command == QLatin1String("MenNewRow"))
        return textIcon(QStringLiteral("+行"));
    if (command == QLatin1String("MenInsertRow"))
        return textIcon(QStringLiteral("插行"));
    if (command == QLatin1String("MenDelRow"))
        return textIcon(QStringLiteral("-行"), false, false, QColor(170, 0, 0));
    return textIcon(command.left(2));
}

bool AppIcons::writePng(const QIcon &icon, const QString &path, int size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return icon.pixmap(size, size).save(path, "PNG");
}

} // namespace calvex
