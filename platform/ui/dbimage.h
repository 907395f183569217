// DBImage: a picture stored in a binary field, shown scaled to the control.
#pragma once

#include <QLabel>

#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/fielddatalink.h"

class DBImage : public QLabel, public DataAwareControl {
    Q_OBJECT
  public:
    explicit DBImage(QWidget* parent = nullptr);
    TDataSource* BoundSource() const override { return link_.DataSource(); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    bool HasPicture() const { return !picture_.isNull(); }
    // Stores a picture (PNG bytes) into the field through an edit of the record.
    void LoadPicture(const QImage& image);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void load();
    void showScaled();
    FieldDataLink link_;
    QPixmap picture_;
};
