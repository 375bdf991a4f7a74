#include "app/reports/DraftSource.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/SheetDocument.h"

#include <QFileInfo>

namespace calvex {

QString DraftSource::title() const
{
    return QFileInfo(m_caption).fileName();
}

bool DraftSource::load(const DraftWindowsLink &link, QString *error)
{
    m_open = nullptr;
    m_read.reset();
    m_damaged = false;
    if (SheetDocument *doc = link.openDocument(m_caption, &m_damaged)) {
        m_open = &doc->sheet();
        return true;
    }
    auto sheet = std::make_unique<Sheet>();
    const TZcLoadResult result = TZcGridFile(*sheet).LoadFromFile(m_caption, 0, false);
    if (result.status == TZcLoadResult::Failed) {
        *error = result.message.isEmpty() ? QStringLiteral("文件“%1”无法读取。").arg(m_caption)
                                          : QStringLiteral("文件“%1”无法读取：%2").arg(m_caption, result.message);
        return false;
    }
    m_damaged = result.status == TZcLoadResult::Partial;
    m_read = std::move(sheet);
    return true;
}

} // namespace calvex
