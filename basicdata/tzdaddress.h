// TzdAddress: the address builder's data module: the six postal tables, read-only, on a
// connection of their own ("Main" on the base alias), and the rules that link the four lower
// lists (villages, roads, streets, lanes) to the current city or the current district.
#pragma once

#include "platform/db/database.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/table.h"

class TzdAddress {
  public:
    // Opens the connection and the six tables; raises EDatabaseError when they are missing.
    TzdAddress();
    // Closes the tables, ADDRESS6 first.
    ~TzdAddress();
    TzdAddress(const TzdAddress&) = delete;
    TzdAddress& operator=(const TzdAddress&) = delete;

    // Makes the program's data module when there is none. When it cannot be made the user is
    // told to update the database and false comes back.
    static bool Ensure();

    enum TLowerLink { LinkedToCity, LinkedToDistrict };
    TLowerLink LowerLink() const { return link_; }

    // Before the city list moves: the district list's repositioning that follows is not a
    // choice of the user, and the lower lists go back to the whole city.
    void CityRule();
    // Before the district list moves: the lower lists narrow to the district.
    void DistrictRule();

    TDatabase Main;
    TTable ADDRESS1, ADDRESS2, ADDRESS3, ADDRESS4, ADDRESS5, ADDRESS6;
    TDataSource DataSource1{&ADDRESS1}, DataSource2{&ADDRESS2}, DataSource3{&ADDRESS3},
        DataSource4{&ADDRESS4}, DataSource5{&ADDRESS5}, DataSource6{&ADDRESS6};

  private:
    void linkLower(TLowerLink link);

    TLowerLink link_ = LinkedToCity;
    bool skipDistrictMove_ = false;
};

// The one data module of the running program; nullptr until the first address button.
extern TzdAddress* zdAddress;
