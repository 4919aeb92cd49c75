// A window that shows something of a customer list's current customer: the
// list hands it the customer at once and whenever its current row moves.
#pragma once

class DO3Asiakas;

class CustomerFollower {
  public:
    virtual ~CustomerFollower() = default;
    virtual void FollowCustomer(const DO3Asiakas& customer) = 0;
};
