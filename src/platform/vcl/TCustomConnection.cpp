/*
 * Runs a connection's change of state as one fixed sequence and tells the registered clients about
 * it. Clients hear of a connect after DoConnect and of a disconnect before DoDisconnect, so in
 * both cases they are told between those two calls. An exception from any step skips the steps
 * after it.
 */
#include "platform/vcl/TCustomConnection.h"

#include <algorithm>

#include "platform/vcl/TDataSet.h"

namespace vcl {

void TCustomConnection::SetConnected(bool value) {
    // Asking for the current state fires no events, so a repeated Open or Close is harmless.
    if (value == GetConnected()) return;
    if (value) {
        if (BeforeConnect) BeforeConnect(this);
        DoConnect();
        SendConnectEvent(true);
        if (AfterConnect) AfterConnect(this);
    } else {
        if (BeforeDisconnect) BeforeDisconnect(this);
        SendConnectEvent(false);
        DoDisconnect();
        if (AfterDisconnect) AfterDisconnect(this);
    }
}

void TCustomConnection::RegisterClient(TObject* client, TConnectChangeEvent event) {
    if (auto* dataSet = dynamic_cast<TDataSet*>(client)) {
        if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
            dataSets_.push_back(dataSet);
    }
    clients_.push_back({client, std::move(event)});
}

void TCustomConnection::UnRegisterClient(TObject* client) {
    if (auto* dataSet = dynamic_cast<TDataSet*>(client)) std::erase(dataSets_, dataSet);
    auto it = std::find_if(clients_.begin(), clients_.end(),
                           [client](const Client& c) { return c.object == client; });
    if (it != clients_.end()) clients_.erase(it);
}

void TCustomConnection::SendConnectEvent(bool connecting) {
    // A client may unregister while it is told.
    const std::vector<Client> clients = clients_;
    // Clients registered during this round are not in the copy and first hear of the next change.
    for (const Client& c : clients) {
        if (c.event) c.event(this, connecting);
        if (auto* dataSet = dynamic_cast<TDataSet*>(c.object))
            dataSet->DataEvent(deConnectChange, connecting ? 1 : 0);
    }
}

}  // namespace vcl
