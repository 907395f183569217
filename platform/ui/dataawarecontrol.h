// What every data-aware control tells about itself, so that actions can find the dataset of the
// focused control.
#pragma once

class TDataSource;

class DataAwareControl {
  public:
    virtual ~DataAwareControl() = default;
    virtual TDataSource* BoundSource() const = 0;
};
