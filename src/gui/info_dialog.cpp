/*
 * Builds the modal info dialog: the logo on the left, and on the right the program version in
 * bold, the company address as selectable plain text, two link labels for web page and e-mail, and
 * optional detail lines. The link labels pass clicks to the desktop through QDesktopServices
 * rather than Qt's own link handling, and they hide themselves when they have nothing to show. The
 * labels are kept in members that the header's accessors return.
 */
#include "gui/info_dialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/widgets/program_icon.h"

namespace orbelle::gui {

namespace {

// A label that looks and acts like a link: underlined, blue, hand pointer.
QLabel* link_label(const QString& name, const QString& shown, const QString& target, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // An empty shown text hides the label, so a missing web or mail address leaves no empty link
    // line.
    label->setVisible(!shown.isEmpty());
    // Target and shown text are both HTML-escaped because they go into rich text; a '"', '<' or
    // '&' in an address cannot break the anchor.
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000f0;\">%2</a>")
                       .arg(target.toHtmlEscaped(), shown.toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    // Qt's own opening is off; the lambda opens the link instead, and QUrl::fromUserInput turns a
    // bare host name into a full web address.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString& link) { QDesktopServices::openUrl(QUrl::fromUserInput(link)); });
    return label;
}

}  // namespace

// Every part gets a leading "\n", so the label starts with an empty line below the program line;
// an empty street leaves its line blank.
QString company_lines(const ShellLinks& links) {
    return QStringLiteral("\n") + links.company_name + QStringLiteral("\n") + links.company_street +
           QStringLiteral("\n") + links.company_town;
}

InfoDialog::InfoDialog(const QString& version, const ShellLinks& links, QWidget* parent, const QStringList& details)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frm_info"));
    setWindowTitle(version);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("pic_logo"));
    icon->setPixmap(program_icon(QStringLiteral("orbelle")).pixmap(56, 56));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    top->addSpacing(12);

    auto* text = new QVBoxLayout;
    program_ = new QLabel(version, this);
    program_->setObjectName(QStringLiteral("lab_programm"));
    QFont bold = program_->font();
    bold.setPointSize(12);
    bold.setBold(true);
    program_->setFont(bold);
    text->addWidget(program_);

    // Plain text, so a company name containing '<' or '&' shows exactly as written.
    name_ = new QLabel(company_lines(links), this);
    name_->setObjectName(QStringLiteral("lab_name"));
    name_->setTextFormat(Qt::PlainText);
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->addWidget(name_);
    text->addSpacing(8);

    web_ = link_label(QStringLiteral("lab_web"), links.web, links.web, this);
    text->addWidget(web_);
    // The shown text is the bare address; only the link target gets "mailto:", so the desktop
    // opens a mail program.
    mail_ = link_label(QStringLiteral("lab_mail"), links.mail, QStringLiteral("mailto:") + links.mail, this);
    text->addWidget(mail_);
    // One detail per line; the label is hidden when the list is empty.
    details_ = new QLabel(details.join(QLatin1Char('\n')), this);
    details_->setObjectName(QStringLiteral("lab_details"));
    details_->setTextFormat(Qt::PlainText);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_->setWordWrap(true);
    details_->setVisible(!details.isEmpty());
    text->addSpacing(8);
    text->addWidget(details_);
    text->addStretch(1);
    top->addLayout(text, 1);
    layout->addLayout(top);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("cmd_ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

}  // namespace orbelle::gui
