// A connection that datasets and other clients register with: Connected, Open and
// Close run the connect and disconnect events around the descendant's DoConnect and
// DoDisconnect, and tell every client (datasets get deConnectChange).
#pragma once

#include <functional>
#include <vector>

#include "platform/vcl/TComponent.h"

namespace vcl {

class TDataSet;
class TCustomConnection;

using TConnectChangeEvent = std::function<void(TCustomConnection* sender, bool connecting)>;
using TConnectionNotifyEvent = std::function<void(TCustomConnection* sender)>;

class TCustomConnection : public TComponent {
  public:
    explicit TCustomConnection(TComponent* owner = nullptr) : TComponent(owner) {}

    bool Connected() const { return GetConnected(); }
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Datasets are kept apart from other clients; a client may give a change event.
    void RegisterClient(TObject* client, TConnectChangeEvent event = nullptr);
    void UnRegisterClient(TObject* client);
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TDataSet* DataSets(int index) const { return dataSets_.at(static_cast<size_t>(index)); }

    TConnectionNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  protected:
    virtual bool GetConnected() const { return false; }
    virtual void DoConnect() {}
    virtual void DoDisconnect() {}
    void SendConnectEvent(bool connecting);

  private:
    struct Client {
        TObject* object;
        TConnectChangeEvent event;
    };
    std::vector<TDataSet*> dataSets_;
    std::vector<Client> clients_;
};

}  // namespace vcl
