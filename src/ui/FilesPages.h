#pragma once

#include <vector>

#include "ui/PageFrame.h"
#include "ui/WizardPages.h"

class QLabel;
class QListWidget;

namespace vantrel {

class TFilesTreeView;

// The pages that list files and items: the wizards' choice of files, the hidden items to show,
// and the end of a run with the files it left alone. The change-password links and the wizard
// pictures are the window's; the pages only ask for them.
class TChooseFilesPage : public TPageFrame, public IChooseFilesPage {
    Q_OBJECT

public:
    explicit TChooseFilesPage(QWidget* parent);

    TFilesTreeView* Tree() const { return tree_; }
    void BuildDrivesTree() override;
    void SetDecryptFilter(bool on) override;
    int CheckedCount() const override;
    std::vector<TTreeNodeSnapshot> TreeSnapshot() const override;
    void SetTexts(const QString& header, const QString& description) override;
    void SetPicture(TWizardPicture picture) override { emit PictureWanted(picture); }
    void SetChangeMainPassLinkVisible(bool visible) override;

signals:
    void PictureWanted(TWizardPicture picture);
    void ChangeMainPassRequested();

private:
    QLabel* header_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* link_ = nullptr;
    TFilesTreeView* tree_ = nullptr;
};

class THiddenItemsPage : public TPageFrame, public IHiddenItemsPage {
    Q_OBJECT

public:
    explicit THiddenItemsPage(QWidget* parent);

    void SetItems(const std::vector<THiddenItem>& items) override;
    std::vector<THiddenItem> TickedItems() const override;

signals:
    void ChangeMainPassRequested();

private:
    QListWidget* list_ = nullptr;
};

class TFinishPage : public TPageFrame, public IFinishPage {
    Q_OBJECT

public:
    explicit TFinishPage(QWidget* parent);
    ~TFinishPage() override;

    void SetResult(const QString& completedText, const QString& filesText,
                   const std::vector<TFinishRow>& skipped) override;

signals:
    // After SetResult has filled the page.
    void ResultShown();

private:
    QLabel* info_ = nullptr;
    QLabel* files_ = nullptr;
    QListWidget* skipped_ = nullptr;
};

}  // namespace vantrel
