/*
 * Shows a dialog in Qt widgets while the headless dialog holds its state and carries out the
 * actions. QtBackend reads the template's layout, builds a QtDialog and gives the headless backend
 * a waiter. When the action queue runs dry, the waiter calls Next, which brings the widgets up to
 * date and sits in a nested event loop until a widget's signal pushes an action. The headless
 * dialog acts on it, and the following Next shows the outcome. The resources must be set before a
 * dialog runs, because the layout is read from them each time.
 */
#include "platform/dialog_qt.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <deque>
#include <map>
#include <memory>

#include "platform/dialog_template_layout.h"

namespace platform {
namespace {

// Dialog units to pixels, for the fonts Qt draws with (a little larger than the template's).
constexpr double kUnitX = 1.75;
// A control of 100 by 40 dialog units becomes 175 by 75 pixels.
constexpr double kUnitY = 1.875;

struct Resources {
  std::string script, ids, folder;
  QWidget* parent = nullptr;
};
Resources& TheResources() {
  static Resources resources;
  return resources;
}

QString Q(const OrvString& text) {
  // The cast relies on OrvChar being a 16-bit UTF-16 unit. The length is passed along, so the text
  // is not cut at an embedded zero.
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.c_str()), static_cast<qsizetype>(text.size()));
}
OrvString Orv(const QString& text) {
  const std::u16string wide = text.toStdU16String();
  return OrvString(reinterpret_cast<const OrvChar*>(wide.c_str()), wide.size());
}

// The window side of one dialog. It turns what the person does into DialogActions and leaves the
// dialog's state alone; that state is read back in Refresh.
class QtDialog : public QObject {
 public:
  QtDialog(const TemplateLayout& layout, int32_t templateId) : layout_(layout) {
    window_ = std::make_unique<QDialog>(TheResources().parent);
    window_->setObjectName(QString::fromStdString(QtDialogName(templateId)));
    window_->setWindowTitle(QString::fromStdString(layout.caption));
    window_->setModal(true);
    window_->setFixedSize(static_cast<int>(layout.width * kUnitX), static_cast<int>(layout.height * kUnitY));
    // QDialog emits rejected for Esc and for the close box alike.
    QObject::connect(window_.get(), &QDialog::rejected, this, [this] { Close(); });
    for (const TemplateControl& c : layout.controls) Make(c);
  }

  // The next thing the person does; false when they closed the window (Esc, the close box).
  bool Next(DialogAction* action) {
    // The previous action has been carried out by now, so its effect is shown before the wait for
    // the next one.
    Refresh();
    // The window first appears here, so queued actions that come before the first wait are played
    // without it. A window the person closed is not opened again.
    if (!window_->isVisible() && !closed_) window_->show();
    // Checked again after each wake, so a loop that ends without an action or a close just waits
    // once more.
    while (pending_.empty() && !closed_) {
      QEventLoop loop;
      wake_ = &loop;
      loop.exec();
      wake_ = nullptr;
    }
    // Actions pushed before the window was closed are still handed out, one per call; only then
    // does the dialog end.
    if (pending_.empty()) return false;
    *action = pending_.front();
    pending_.pop_front();
    return true;
  }

 private:
  void Push(const DialogAction& action) {
    pending_.push_back(action);
    // Outside a wait there is no loop to end, and the action stays queued until the next call of
    // Next.
    if (wake_) wake_->quit();
  }
  void Close() {
    closed_ = true;
    if (wake_) wake_->quit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    if (const QVariant list = watched->property("kerflineList"); list.isValid()) {
      // A click on a list below its last row hits no row (the list clears its selection).
      auto* table = qobject_cast<QTableWidget*>(watched->parent());
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The row count is one past the last row: with rows 0 to 2, row 3 is sent, which hits
      // nothing.
      if (table && !table->indexAt(mouse->pos()).isValid()) Push(DialogAction::ClickRow(list.toInt(), table->rowCount()));
      return false;
    }
    // A QLabel has no clicked signal, so a picture's click is taken from the button's release, and
    // the event ends here. The list's events are passed on, since the table needs them itself.
    Push(DialogAction::Click(watched->property("kerflineId").toInt()));
    return true;
  }

  void Make(const TemplateControl& c) {
    const QRect box(static_cast<int>(c.x * kUnitX), static_cast<int>(c.y * kUnitY),
                    static_cast<int>(c.width * kUnitX), static_cast<int>(c.height * kUnitY));
    const QString text = QString::fromStdString(c.text);
    QWidget* w = nullptr;
    const int32_t id = c.id;
    switch (c.kind) {
      case ControlKind::PushButton: {
        auto* button = new QPushButton(text, window_.get());
        button->setDefault(c.isDefault);
        button->setAutoDefault(c.isDefault);
        QObject::connect(button, &QPushButton::clicked, this, [this, id] { Push(DialogAction::Click(id)); });
        w = button;
        break;
      }
      case ControlKind::Label:
        w = new QLabel(text, window_.get());
        break;
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(window_.get());
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this, id, edit] {
          // editingFinished comes on Enter and on loss of focus, even when nothing was typed.
          // Comparing with the text the headless dialog holds keeps an untouched edit from sending
          // an action.
          const HeadlessControl* now = LastHeadlessDialog().Find(id);
          if (now && Q(now->text) != edit->text()) Push(DialogAction::TypeText(id, Orv(edit->text())));
        });
        w = edit;
        break;
      }
      case ControlKind::CheckBox: {
        auto* check = new QCheckBox(text, window_.get());
        // clicked comes from the person's click and not from setChecked, so Refresh cannot set off
        // an action here.
        QObject::connect(check, &QCheckBox::clicked, this, [this, id] { Push(DialogAction::Click(id)); });
        w = check;
        break;
      }
      case ControlKind::ListView: {
        auto* list = new QTableWidget(window_.get());
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->verticalHeader()->hide();
        QObject::connect(list, &QTableWidget::cellClicked, this,
                         [this, id](int row, int) { Push(DialogAction::ClickRow(id, row)); });
        QObject::connect(list, &QTableWidget::cellDoubleClicked, this,
                         [this, id](int row, int) { Push(DialogAction::DoubleClickRow(id, row)); });
        // Mouse events over the rows go to the table's viewport and not to the table, so the
        // filter and the id belong there.
        list->viewport()->setProperty("kerflineList", id);
        list->viewport()->installEventFilter(this);
        w = list;
        break;
      }
      case ControlKind::Picture: {
        auto* picture = new QLabel(window_.get());
        picture->setProperty("kerflineId", id);
        picture->installEventFilter(this);
        w = picture;
        break;
      }
    }
    w->setGeometry(box);
    // A control with id -1 gets neither a name nor a map entry, so Refresh leaves it as the
    // template made it.
    if (id != -1) {
      w->setObjectName(QString::fromStdString(QtControlName(id)));
      widgets_[id] = w;
    }
  }

  // The widgets made to show the dialog's state as the headless dialog holds it.
  void Refresh() {
    const HeadlessDialogState& state = LastHeadlessDialog();
    for (const HeadlessControl& c : state.controls) {
      const auto it = widgets_.find(c.id);
      if (it == widgets_.end()) continue;
      QWidget* w = it->second;
      // Signals are held back while the widget is set, so that a change made here is not taken for
      // the person's.
      const QSignalBlocker quiet(w);
      switch (c.kind) {
        case ControlKind::Edit:
          // Set only when it differs, because setText moves the cursor to the end and drops the
          // selection.
          if (auto* edit = qobject_cast<QLineEdit*>(w); edit->text() != Q(c.text)) edit->setText(Q(c.text));
          break;
        case ControlKind::CheckBox:
          qobject_cast<QCheckBox*>(w)->setChecked(c.check != 0);
          break;
        case ControlKind::ListView:
          RefreshList(qobject_cast<QTableWidget*>(w), c);
          break;
        case ControlKind::Picture: {
          auto* picture = qobject_cast<QLabel*>(w);
          const auto file = layout_.bitmaps.find(c.bitmapId);
          // The bitmap id outlives the image, so the image itself is checked too. A bitmap without
          // a file in the layout leaves the picture empty.
          if (c.image && file != layout_.bitmaps.end()) {
            const QPixmap pixmap(QString::fromStdString(TheResources().folder + "/" + file->second));
            picture->setPixmap(pixmap);
            // The label takes the pixmap's size in place of the template's box.
            picture->resize(pixmap.size());
          } else {
            picture->clear();
          }
          break;
        }
        default:
          break;
      }
    }
  }

  // Builds the headings and cells anew each time. The table owns the items it is given and deletes
  // those they replace.
  static void RefreshList(QTableWidget* list, const HeadlessControl& c) {
    list->setShowGrid((c.extendedStyles & kListGridLines) != 0);
    list->setSelectionBehavior((c.extendedStyles & kListFullRowSelect) ? QAbstractItemView::SelectRows
                                                                      : QAbstractItemView::SelectItems);
    list->horizontalHeader()->setEnabled(c.headerEnabled);
    list->setColumnCount(static_cast<int>(c.columns.size()));
    for (size_t i = 0; i < c.columns.size(); ++i) {
      const ListColumn& column = c.columns[i];
      auto* heading = new QTableWidgetItem(Q(column.heading));
      list->setHorizontalHeaderItem(static_cast<int>(i), heading);
      // A width of 60 pixels becomes 70.
      list->setColumnWidth(static_cast<int>(i), static_cast<int>(column.widthPixels * kUnitX / 1.5));
    }
    list->setRowCount(static_cast<int>(c.rows.size()));
    // Cleared first, so that only the row states of the headless list decide what is selected.
    list->clearSelection();
    for (size_t r = 0; r < c.rows.size(); ++r) {
      for (size_t i = 0; i < c.rows[r].size(); ++i) {
        auto* item = new QTableWidgetItem(Q(c.rows[r][i]));
        // A row may hold more texts than there are columns; the extra ones have no alignment to
        // look up.
        const ColumnAlign align = i < c.columns.size() ? c.columns[i].align : ColumnAlign::Left;
        item->setTextAlignment(Qt::AlignVCenter | (align == ColumnAlign::Center  ? Qt::AlignHCenter
                                                   : align == ColumnAlign::Right ? Qt::AlignRight
                                                                                 : Qt::AlignLeft));
        list->setItem(static_cast<int>(r), static_cast<int>(i), item);
      }
      list->setRowHeight(static_cast<int>(r), 20);
      if (r < c.rowStates.size() && (c.rowStates[r] & kRowSelected)) list->selectRow(static_cast<int>(r));
    }
  }

  TemplateLayout layout_;
  std::unique_ptr<QDialog> window_;
  // Pointers only: the widgets are children of window_ and are deleted with it.
  std::map<int32_t, QWidget*> widgets_;
  std::deque<DialogAction> pending_;
  // Set only while Next waits; it points to a loop on Next's stack and must be cleared before that
  // loop goes.
  QEventLoop* wake_ = nullptr;
  bool closed_ = false;
};

class QtBackend final : public DialogBackend {
 public:
  int32_t RunModal(ModalDialog& dialog, int32_t templateId) override {
    TemplateLayout layout;
    const Resources& r = TheResources();
    // Without a layout no window is made, and the caller gets the failure result.
    if (!ReadTemplateLayout(r.script, r.ids, templateId, &layout)) {
      NoteDialogLine("template " + std::to_string(templateId) + " not found");
      return kDialogFailed;
    }
    QtDialog window(layout, templateId);
    // Actions queued before the dialog opened (a script's) go first, the person's after them.
    SetDialogActionWaiter([&window](DialogAction* action) { return window.Next(action); });
    const int32_t result = HeadlessDialogBackend().RunModal(dialog, templateId);
    // The waiter refers to the local window, so it must be taken away before the window is
    // destroyed.
    SetDialogActionWaiter(nullptr);
    return result;
  }
};

}  // namespace

void SetQtDialogResources(const std::string& script, const std::string& idsHeader, const std::string& folder) {
  Resources& r = TheResources();
  r.script = script;
  r.ids = idsHeader;
  r.folder = folder;
}

// The parent is read when a dialog is built, so a change affects the next dialog and not one
// already up. It is not owned here.
void SetQtDialogParent(QWidget* parent) { TheResources().parent = parent; }

DialogBackend& QtDialogBackend() {
  static QtBackend backend;
  return backend;
}

// These object names let a session find the widgets: template 101 gives kerfline-dialog-101.
std::string QtDialogName(int32_t templateId) { return "kerfline-dialog-" + std::to_string(templateId); }
std::string QtControlName(int32_t id) { return "control-" + std::to_string(id); }

}  // namespace platform
