#pragma once
// The device's side of the TCP text telegrams: one connection on 127.0.0.1 that takes one
// request telegram at a time (fields closed by ESC, ended by a "BLK " field or a pause) and writes
// its answer. The answer comes from a small device model, or from a test's own responder
// (to send damaged telegrams, pieces with NUL bytes, or nothing at all).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/simdevice/SimLine.h"

class SimTcpText {
 public:
  static constexpr char ESC = 0x1B;
  using Fields = std::vector<std::string>;
  // Pieces of an answer, each written on its own; an empty list closes the connection.
  using Pieces = std::vector<std::string>;

  SimTcpText();
  ~SimTcpText();
  uint16_t port() const { return port_; }

  // The device model: program identity, attribute lists and records per table, the result
  // (QUIT number, ELEV number and texts) and keep-alive frames before a fetch's blocks.
  uint16_t version = 4, revision = 44;
  std::map<std::string, std::vector<std::string>> attributes;       // table -> "SYMB;len;min;max;typ;key;opt"
  std::map<std::string, std::vector<Fields>> records;                // table -> records of "SYMBvalue"
  uint32_t quit = 0;
  uint32_t elev = 0;
  std::string elevText, etext;
  int dummies = 0;
  bool hangUp = false;  // close the connection after the first answer

  // Replaces the model for the answers; called on the server's thread.
  std::function<Pieces(const Fields& request)> responder;

  // Every request as received, fields without their ESC.
  std::vector<Fields> requests();

  // One telegram from fields, each closed by ESC.
  static std::string telegram(const Fields& f);

 private:
  void serve();
  Pieces model(const Fields& req);
  std::string result_fields() const;

  sim::SimLine line_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<Fields> requests_;
  std::thread thread_;
};
