/*
 * Builds three wizard pages on TPageFrame: the choice of files, the hidden items to show again,
 * and the end of a run. The choose-files page wraps a TFilesTreeView and passes the wizard's calls
 * straight to it. The hidden-items page keeps each item's type and exact path bytes on its own
 * list row and rebuilds items from the ticked rows. The finish page shows the run's texts and a
 * list of skipped entries that is visible only while it has rows. The change-password links only
 * emit ChangeMainPassRequested; the window acts on it.
 */
#include "ui/FilesPages.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "ui/AccessibleNames.h"
#include "ui/FilesTreeView.h"
#include "ui/WindowLayout.h"

namespace vantrel {

TChooseFilesPage::TChooseFilesPage(QWidget* parent) : TPageFrame(QStringLiteral("ChooseFileBackImage"), parent) {
    QWidget* column = Column();
    header_ = NewBoldLabel(QStringLiteral("ChooseFilesHeaderLabel"), QString(), column);
    tree_ = new TFilesTreeView(column);
    // The tree is named by the header the wizard sets.
    header_->setBuddy(tree_);
    description_ = NewWrappedLabel(QStringLiteral("ChooseFilesDescLabel"), QString(), column);
    link_ =
        NewChangePassLink(QStringLiteral("ChangeMainPassLabel1"), QStringLiteral("Change main password..."), column);
    // Stays hidden until the wizard calls SetChangeMainPassLinkVisible(true).
    link_->hide();
    connect(link_, &QLabel::linkActivated, this, &TChooseFilesPage::ChangeMainPassRequested);
    Content()->addWidget(header_);
    // Stretch factor 1 gives the tree all the spare height; the labels and link keep their natural
    // size.
    Content()->addWidget(tree_, 1);
    Content()->addWidget(description_);
    Content()->addWidget(link_);
}

// These calls only delegate to the tree, so the counts and snapshot come from its state as it is
// at the moment of the call.
void TChooseFilesPage::BuildDrivesTree() { tree_->BuildDrivesTree(); }
void TChooseFilesPage::SetDecryptFilter(bool on) { tree_->SetDecryptFilter(on); }
int TChooseFilesPage::CheckedCount() const { return tree_->CheckedCount(); }
std::vector<TTreeNodeSnapshot> TChooseFilesPage::TreeSnapshot() const { return tree_->Snapshot(); }

void TChooseFilesPage::SetTexts(const QString& header, const QString& description) {
    SetCaption(header_, header);
    SetCaption(description_, description);
}

void TChooseFilesPage::SetChangeMainPassLinkVisible(bool visible) { link_->setVisible(visible); }

namespace {
// Two separate custom data slots on each row, so the type and path never overwrite the displayed
// text.
constexpr int kItemTypeRole = Qt::UserRole;
constexpr int kItemPathRole = Qt::UserRole + 1;
}  // namespace

THiddenItemsPage::THiddenItemsPage(QWidget* parent) : TPageFrame(QStringLiteral("ShowBackImage"), parent) {
    QWidget* column = Column();
    QLabel* label7 =
        NewBoldLabel(QStringLiteral("Label7"), QStringLiteral("Which hidden files do you want to show?"), column);
    list_ = new QListWidget(column);
    list_->setObjectName(QStringLiteral("HiddenFilesListBox"));
    label7->setBuddy(list_);
    FollowCaption(label7);
    Content()->addWidget(label7);
    Content()->addWidget(list_, 1);
    Content()->addWidget(NewWrappedLabel(
        QStringLiteral("Label3"),
        QStringLiteral(
            "Select hidden files, folders or drives from the list and click Next to make them show in Explorer "
            "again. Use Change Main Password link below to change the password program asks you before this "
            "step."),
        column));
    QLabel* link =
        NewChangePassLink(QStringLiteral("ChangeMainPassLabel2"), QStringLiteral("Change Main Password..."), column);
    connect(link, &QLabel::linkActivated, this, &THiddenItemsPage::ChangeMainPassRequested);
    Content()->addWidget(link);
}

void THiddenItemsPage::SetItems(const std::vector<THiddenItem>& items) {
    list_->clear();
    for (const auto& item : items) {
        auto* row = new QListWidgetItem(QString::fromStdString(item.FilePath), list_);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        // The row stands for this item, wherever it is in the store when Show is pressed.
        row->setData(kItemTypeRole, int(item.ItemType));
        // The path is kept as raw bytes, so TickedItems returns exactly the std::string given,
        // whatever the displayed text conversion made of it.
        row->setData(kItemPathRole, QByteArray::fromStdString(item.FilePath));
    }
}

std::vector<THiddenItem> THiddenItemsPage::TickedItems() const {
    std::vector<THiddenItem> ticked;
    // Rows are read in list order, so ticked items come back in the order SetItems received them.
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* entry = list_->item(row);
        if (entry->checkState() != Qt::Checked) continue;
        ticked.push_back(
            {std::uint8_t(entry->data(kItemTypeRole).toInt()), entry->data(kItemPathRole).toByteArray().toStdString()});
    }
    return ticked;
}

TFinishPage::TFinishPage(QWidget* parent) : TPageFrame(QStringLiteral("FinishBackImage"), parent) {
    QWidget* column = Column();
    info_ = NewBoldLabel(QStringLiteral("FinishInfoLabel"), QString(), column);
    QFont large = info_->font();
    // At least 14 points, otherwise 14/8 of the inherited size: 8pt gives 14, 10pt gives 17.5.
    large.setPointSizeF(std::max(14.0, large.pointSizeF() * 14 / 8));
    info_->setFont(large);
    files_ = NewWrappedLabel(QStringLiteral("FilesLabel"), QString(), column);
    skipped_ = new QListWidget(column);
    skipped_->setObjectName(QStringLiteral("SkippedFilesListBox"));
    skipped_->hide();
    // Shown only while the run left something out.
    auto showWhenFilled = [this] { skipped_->setVisible(skipped_->count() > 0); };
    // Insertions, removals and resets together cover adding rows, taking them away and clear().
    connect(skipped_->model(), &QAbstractItemModel::rowsInserted, this, showWhenFilled);
    connect(skipped_->model(), &QAbstractItemModel::rowsRemoved, this, showWhenFilled);
    connect(skipped_->model(), &QAbstractItemModel::modelReset, this, showWhenFilled);
    Content()->addWidget(info_);
    Content()->addWidget(files_);
    Content()->addWidget(skipped_, 1);
    Content()->addStretch(0);
}

TFinishPage::~TFinishPage() {
    // Emptying the list while the children are destroyed must not reach this half-gone page.
    disconnect(skipped_->model(), nullptr, this, nullptr);
}

void TFinishPage::SetResult(const QString& completedText, const QString& filesText,
                            const std::vector<TFinishRow>& skipped) {
    info_->setText(completedText);
    files_->setText(filesText);
    // Clearing first keeps rows from an earlier result out of this one.
    skipped_->clear();
    for (const auto& entry : skipped) {
        auto* row = new QListWidgetItem(entry.text, skipped_);
        row->setToolTip(entry.toolTip);
    }
    // Sets the final visibility directly from the input, whatever the model signals did along the
    // way.
    skipped_->setVisible(!skipped.empty());
    // Emitted only after the texts and rows are in place, so listeners see the filled page.
    emit ResultShown();
}

}  // namespace vantrel
