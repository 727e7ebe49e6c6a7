#pragma once

#include <QWidget>
#include <functional>

class QHeaderView;
class QAbstractScrollArea;

namespace grid {

// A view's footer: one cell under each header section, kept aligned with the header while
// columns are resized and the view scrolls.
class FooterBar : public QWidget {
  public:
    using TextFor = std::function<QString(int section)>;
    using AlignmentFor = std::function<Qt::Alignment(int section)>;

    FooterBar(QHeaderView& header, QAbstractScrollArea& area, TextFor text, AlignmentFor align,
              QWidget* parent);

    QString text(int section) const { return text_(section); }
    // A text the footer shows from its left edge over the cells that hold no sum, up to the
    // first that does: the row count.
    void setLeadText(QString text);
    const QString& leadText() const { return lead_; }
    QSize sizeHint() const override;
    // Widens the columns whose footer text does not fit them: a sum cut short reads as another
    // number. A column the user narrows later shows its sum elided, with a visible mark.
    void widenColumnsToFit();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QHeaderView& header_;
    QAbstractScrollArea& area_;
    TextFor text_;
    AlignmentFor align_;
    QString lead_;
};

}  // namespace grid
