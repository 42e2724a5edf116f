package com.quill3d.business;

/** Test stand-in of the host's alert button callback. */
public interface AlertMessageCallback {
    void onConfirm();
    void onRefuse();
    void onCancel();
}
