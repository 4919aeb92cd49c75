// A window that shows something of the customer list's current customer; the
// customer list tells each of its followers when the customer changes.
#pragma once

class DO3Asiakas;

class CustomerFollower {
  public:
    virtual ~CustomerFollower() = default;
    virtual void FollowCustomer(const DO3Asiakas& customer) = 0;
};
