#pragma once
// The Qt window of one model dialog: one widget per template control at the template's
// place, kept in step with the model, and the user's input handed to the model as its
// user* operations. The widget never decides anything itself.
#include <QDialog>
#include <functional>
#include <map>
#include <vector>

#include "ui/model/Dialog.h"
#include "ui/qt/Images.h"

namespace ui::qt {

class DialogWidget : public QDialog, private DialogView {
public:
    DialogWidget(Dialog& model, const Images& images, QWidget* parent = nullptr);
    ~DialogWidget() override;

    Dialog& model() { return model_; }
    // The widget of a named control; nullptr for an unknown id.
    QWidget* widgetFor(int id) const;
    void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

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

    void controlChanged(int id, Change change) override;
    void windowChanged(WindowChange change) override;
    void build();
    QWidget* create(Control& control);
    void connectInput(const Binding& binding);
    void sync(const Binding& binding, Change change);
    void syncItems(const Binding& binding);
    void userEdited(const Binding& binding, const QString& text);
    void offerSystemMenu(const QPoint& where);
    const Binding* bindingOf(const QObject* widget) const;

    Dialog& model_;
    const Images& images_;
    QWidget* client_;
    std::vector<Binding> bindings_;
    std::map<int, std::size_t> byId_;
    std::function<void()> ended_;
    int syncing_ = 0;  // > 0 while the model's state is being copied to widgets
};

}  // namespace ui::qt
