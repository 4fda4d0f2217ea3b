#pragma once

#include <QDialog>

class CZelGroup;

// The group editor window.
class TEditGroupForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditGroupForm(QWidget* parent = nullptr);
    ~TEditGroupForm() override;

    void LoadGroup(const CZelGroup& group);
    // False (with the reason shown) when a text cannot be stored; the group is then unchanged.
    bool StoreGroup(CZelGroup& group) const;

    void OKButtonClick();
    void CancelButtonClick();
};
