#pragma once
// The Qt window of one model dialog: one widget per template control at the template's
// place, kept in step with the model, and the user's input handed to the model as its
// user* operations. The widget never decides anything itself.
#include <QDialog>
#include <functional>
#include <map>
#include <vector>

#include "ui/model/Dialog.h"
#include "ui/model/PropertySheet.h"
#include "ui/qt/Images.h"

class QMenuBar;
class QTabWidget;

namespace ui::qt {

// A property sheet's window shows its pages on tabs above its OK, Cancel and Apply buttons.
class DialogWidget : public QDialog, private DialogView {
public:
    DialogWidget(Dialog& model, const Images& images, QWidget* parent = nullptr);
    ~DialogWidget() override;

    Dialog& model() { return model_; }
    // The widget of a named control; nullptr for an unknown id.
    QWidget* widgetFor(int id) const;
    // The window's menu bar, shown once the model has one; nullptr before.
    QMenuBar* menuBar() const { return menuBar_; }
    // A property sheet's tabs; nullptr for other dialogs.
    QTabWidget* tabs() const { return tabs_; }
    void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }
    // The model is going away before this window (which goes later, when Qt is done with its
    // events): from now on nothing reaches the model, and the window is hidden.
    void detach();
    // The window keeps the size its template gives it.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        Control* control;
        QWidget* widget;
    };

    // A page of a property sheet lives inside the sheet's window.
    DialogWidget(Dialog& model, const Images& images, QWidget* parent, bool embedded);

    void controlChanged(int id, Change change) override;
    void windowChanged(WindowChange change) override;
    void build();
    QWidget* create(Control& control);
    void connectInput(const Binding& binding);
    void sync(const Binding& binding, Change change);
    void syncItems(const Binding& binding);
    void userEdited(const Binding& binding, const QString& text);
    void offerSystemMenu(const QPoint& where);
    void syncMenuBar();
    void fitWindow();
    void buildSheet(PropertySheet& sheet);
    void showActivePage();
    const Binding* bindingOf(const QObject* widget) const;

    Dialog& model_;
    const Images& images_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    bool embedded_;
    std::vector<Binding> bindings_;
    std::map<int, std::size_t> byId_;
    std::function<void()> ended_;
    int syncing_ = 0;  // > 0 while the model's state is being copied to widgets
    bool detached_ = false;
};

}  // namespace ui::qt
