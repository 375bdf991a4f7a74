#include "app/about/TFrmUpdate.h"

#include "app/shell/AppInfo.h"
#include "engine/config/ProgramFolder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace calvex {

namespace {
QString howUpdated()
{
#ifdef Q_OS_WIN
    return QStringLiteral("本程序由安装程序安装：请从发布网站下载新版安装程序，运行后即可升级（设置会保留）。");
#else
    return QStringLiteral("本程序由软件包安装：请用系统的软件包管理器升级，例如 “sudo apt update && sudo apt upgrade calvex”。");
#endif
}
} // namespace

TFrmUpdate::TFrmUpdate(const QString &feedUrl, QWidget *parent)
    : QDialog(parent), m_feedUrl(feedUrl.trimmed())
{
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(QStringLiteral("在线升级"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LblVersion = new QLabel(QStringLiteral("已安装版本：%1　编译日期：%2").arg(installedVersion(), QStringLiteral(__DATE__)), this);
    TxtResult = new QTextBrowser(this);
    TxtResult->setOpenExternalLinks(false); // the address is shown, never opened or fetched by us
    TxtResult->setMinimumSize(460, 160);
    auto *buttons = new QDialogButtonBox(this);
    BtnCheck = buttons->addButton(QStringLiteral("检查更新(&U)"), QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QStringLiteral("关闭(&C)"), QDialogButtonBox::RejectRole);
    BtnCheck->setEnabled(!m_feedUrl.isEmpty());
    connect(BtnCheck, &QPushButton::clicked, this, &TFrmUpdate::check);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblVersion);
    layout->addWidget(TxtResult, 1);
    layout->addWidget(buttons);
    m_network = new QNetworkAccessManager(this);
    if (m_feedUrl.isEmpty())
        showResult(howUpdated().toHtmlEscaped() + QStringLiteral("<br>（没有设置升级地址：ZorqConfig.ini 的 [system] 节 UpdateURL。）"));
}

TFrmUpdate::~TFrmUpdate()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

void TFrmUpdate::execute(QWidget *parent)
{
    TFrmUpdate dialog(UpdateFeed::configuredUrl(configFilePath()), parent);
    if (dialog.BtnCheck->isEnabled())
        dialog.check();
    dialog.exec();
}

QString TFrmUpdate::installedVersion()
{
    return appVersion().mid(1); // "V2.69" -> "2.69"
}

void TFrmUpdate::showResult(const QString &html)
{
    TxtResult->setHtml(html);
}

void TFrmUpdate::check()
{
    if (m_reply || m_feedUrl.isEmpty())
        return;
    const QUrl url(m_feedUrl);
    if (!UpdateFeed::isAllowedUrl(url)) {
        showResult(QStringLiteral("升级地址“%1”不是 https 地址，不会连接。").arg(m_feedUrl.toHtmlEscaped()));
        Q_EMIT checkFinished();
        return;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(m_ssl);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Calvex/") + installedVersion());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    showResult(QStringLiteral("正在检查更新…"));
    BtnCheck->setEnabled(false);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > UpdateFeed::kMaxBytes && m_reply)
            m_reply->abort(); // not a feed
    });
    connect(m_reply, &QNetworkReply::finished, this, &TFrmUpdate::finished);
}

void TFrmUpdate::finished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    BtnCheck->setEnabled(true);
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        const bool timeout = reply->error() == QNetworkReply::OperationCanceledError
                          || reply->error() == QNetworkReply::TimeoutError;
        showResult(timeout ? QStringLiteral("连接升级服务器超时，请稍后再试。")
                     : QStringLiteral("无法连接升级服务器：%1").arg(reply->errorString().toHtmlEscaped()));
        Q_EMIT checkFinished();
        return;
    }
    UpdateFeed feed;
    QString error;
    if (!UpdateFeed::parse(reply->read(UpdateFeed::kMaxBytes), &feed, &error)) {
        showResult(error.toHtmlEscaped());
    } else if (UpdateFeed::compareVersions(feed.version, installedVersion()) <= 0) {
        showResult(QStringLiteral("已是最新版本（%1）。").arg(installedVersion()));
    } else {
        showResult(QStringLiteral("<b>发现新版本 %1</b><br>%2<br><br>下载地址：%3<br>SHA-256：%4<br><br>"
                            "请自行下载，核对 SHA-256 后再安装。")
                 .arg(feed.version.toHtmlEscaped(), feed.notes.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")),
                      feed.url.toString().toHtmlEscaped(), feed.sha256));
    }
    Q_EMIT checkFinished();
}

} // namespace calvex
