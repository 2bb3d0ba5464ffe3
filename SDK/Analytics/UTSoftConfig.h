// The settings the application gives through the facade. Written on the caller's thread,
// read on the API queue: every field is read and written under the object's lock.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class UTSoftConfig final {
public:
    bool mIsDebug() const { return isDebug_.load(); }
    void setMIsDebug(bool on) { isDebug_.store(on); }
    bool mIsDev() const { return isDev_.load(); }
    void setMIsDev(bool on) { isDev_.store(on); }
    bool mIsLogFriendly() const { return isLogFriendly_.load(); }  // on at creation
    void setMIsLogFriendly(bool on) { isLogFriendly_.store(on); }
    bool mIsGlobalNavigationTrack() const { return isGlobalNavigationTrack_.load(); }
    void setMIsGlobalNavigationTrack(bool on) { isGlobalNavigationTrack_.store(on); }
    bool mIsSecuritySDKSupport() const { return isSecuritySDKSupport_.load(); }
    void setMIsSecuritySDKSupport(bool on) { isSecuritySDKSupport_.store(on); }

    std::optional<std::string> mAppKey() const;
    void setMAppKey(std::optional<std::string> key);
    std::optional<std::string> mAppSecret() const;
    void setMAppSecret(std::optional<std::string> secret);
    std::optional<std::string> mChannel() const;
    void setMChannel(std::optional<std::string> channel);

private:
    std::atomic<bool> isDebug_{false};
    std::atomic<bool> isDev_{false};
    std::atomic<bool> isLogFriendly_{true};
    std::atomic<bool> isGlobalNavigationTrack_{false};
    std::atomic<bool> isSecuritySDKSupport_{false};
    mutable std::mutex lock_;
    std::optional<std::string> mAppKey_;
    std::optional<std::string> mAppSecret_;
    std::optional<std::string> mChannel_;
};
