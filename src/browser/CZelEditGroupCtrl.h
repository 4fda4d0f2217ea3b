#pragma once

#include <memory>

class CZelGroup;
class TEditGroupForm;

// Shows one group in the group editor. The window is created with the controller and destroyed
// with it.
class CZelEditGroupCtrl {
public:
    CZelEditGroupCtrl();
    ~CZelEditGroupCtrl();
    CZelEditGroupCtrl(const CZelEditGroupCtrl&) = delete;
    CZelEditGroupCtrl& operator=(const CZelEditGroupCtrl&) = delete;

    // Shows the group modally. On OK the fields are copied into the group and the result is true;
    // Cancel leaves the group untouched and returns false.
    bool Edit(CZelGroup& group);

    // The two halves of Edit around the modal loop, so that tests can drive the window without one:
    // Begin fills the window; Finish copies it into the group when it was closed with OK.
    void Begin(const CZelGroup& group);
    bool Finish(CZelGroup& group);
    TEditGroupForm& Form() const { return *m_form; }

private:
    std::unique_ptr<TEditGroupForm> m_form;
};
