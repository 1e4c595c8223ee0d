<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>History</name>
    <message>
        <source>定时器%1</source>
        <translation>Timer %1</translation>
    </message>
    <message>
        <source>计数器%1</source>
        <translation>Counter %1</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>DI输入</source>
        <translation>DI inputs</translation>
    </message>
    <message>
        <source>DO输出</source>
        <translation>DO outputs</translation>
    </message>
    <message>
        <source>V区</source>
        <translation>V bits</translation>
    </message>
    <message>
        <source>定时器标志</source>
        <translation>Timer flags</translation>
    </message>
    <message>
        <source>计数器标志</source>
        <translation>Counter flags</translation>
    </message>
    <message>
        <source>运行/调试</source>
        <translation>Run/debug</translation>
    </message>
    <message>
        <source>定时器当前值</source>
        <translation>Timer values</translation>
    </message>
    <message>
        <source>计数器当前值</source>
        <translation>Counter values</translation>
    </message>
</context>
<context>
    <name>Meaning</name>
    <message>
        <source>位 %1</source>
        <translation>bit %1</translation>
    </message>
    <message>
        <source>值 %1</source>
        <translation>value %1</translation>
    </message>
    <message>
        <source>序号 %1</source>
        <translation>index %1</translation>
    </message>
    <message>
        <source>地址 %1，波特率 %2，系列号 %3，制造日期 %4</source>
        <translation>address %1, baud rate %2, serial no. %3, made %4</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>请求不完整</source>
        <translation>Incomplete request</translation>
    </message>
    <message>
        <source>读设备标识</source>
        <translation>Read device identity</translation>
    </message>
    <message>
        <source>读定时器标志</source>
        <translation>Read timer flags</translation>
    </message>
    <message>
        <source>读计数器标志</source>
        <translation>Read counter flags</translation>
    </message>
    <message>
        <source>读定时器值</source>
        <translation>Read timer values</translation>
    </message>
    <message>
        <source>读计数器值</source>
        <translation>Read counter values</translation>
    </message>
    <message>
        <source>读运行状态</source>
        <translation>Read run state</translation>
    </message>
    <message>
        <source>读系统参数</source>
        <translation>Read system parameters</translation>
    </message>
    <message>
        <source>读 DI/DO/V 映像</source>
        <translation>Read DI/DO/V image</translation>
    </message>
    <message>
        <source>读位，起始 %1，数量 %2</source>
        <translation>Read bits: start %1, count %2</translation>
    </message>
    <message>
        <source>读寄存器，起始 %1，数量 %2</source>
        <translation>Read registers: start %1, count %2</translation>
    </message>
    <message>
        <source>%1 置 %2</source>
        <translation>Set %1 to %2</translation>
    </message>
    <message>
        <source>切换为调试状态</source>
        <translation>Switch to debug state</translation>
    </message>
    <message>
        <source>切换为运行状态</source>
        <translation>Switch to run state</translation>
    </message>
    <message>
        <source>写站号 %1</source>
        <translation>Write station address %1</translation>
    </message>
    <message>
        <source>写波特率 %1</source>
        <translation>Write baud rate %1</translation>
    </message>
    <message>
        <source>写寄存器 %1 = %2</source>
        <translation>Write register %1 = %2</translation>
    </message>
    <message>
        <source>写多个寄存器，起始 %1</source>
        <translation>Write registers: start %1</translation>
    </message>
    <message>
        <source>写系统参数：%1，调试状态</source>
        <translation>Write system parameters: %1, debug state</translation>
    </message>
    <message>
        <source>写系统参数：%1，运行状态</source>
        <translation>Write system parameters: %1, run state</translation>
    </message>
    <message>
        <source>写系统参数：%1，调试状态（参数块 CRC 错误）</source>
        <translation>Write system parameters: %1, debug state (block CRC wrong)</translation>
    </message>
    <message>
        <source>写系统参数：%1，运行状态（参数块 CRC 错误）</source>
        <translation>Write system parameters: %1, run state (block CRC wrong)</translation>
    </message>
    <message>
        <source>功能码 %1</source>
        <translation>Function code %1</translation>
    </message>
    <message>
        <source>读位应答，起始 %1，字节数 %2</source>
        <translation>Read bits reply: start %1, byte count %2</translation>
    </message>
    <message>
        <source>定时器标志置位：%1</source>
        <translation>Timer flags set: %1</translation>
    </message>
    <message>
        <source>计数器标志置位：%1</source>
        <translation>Counter flags set: %1</translation>
    </message>
    <message>
        <source>定时器值：%1</source>
        <translation>Timer values: %1</translation>
    </message>
    <message>
        <source>计数器值：%1</source>
        <translation>Counter values: %1</translation>
    </message>
    <message>
        <source>系统参数：调试状态，%1</source>
        <translation>System parameters: debug state, %1</translation>
    </message>
    <message>
        <source>系统参数：运行状态，%1</source>
        <translation>System parameters: run state, %1</translation>
    </message>
    <message>
        <source>调试状态</source>
        <translation>Debug state</translation>
    </message>
    <message>
        <source>运行状态</source>
        <translation>Run state</translation>
    </message>
    <message>
        <source>字节数 %1，既非运行状态也非系统参数</source>
        <translation>Byte count %1: neither run state nor system parameters</translation>
    </message>
    <message>
        <source>输入 %1；输出 %2；V 区 %3</source>
        <translation>Inputs %1; outputs %2; V %3</translation>
    </message>
    <message>
        <source>读寄存器应答，起始 %1，字节数 %2</source>
        <translation>Read registers reply: start %1, byte count %2</translation>
    </message>
    <message>
        <source>异常应答，功能码 %1，代码 %2（%3）</source>
        <translation>Exception reply: function %1, code %2 (%3)</translation>
    </message>
    <message>
        <source>应答功能码 %1 与请求的功能码 %2 不符</source>
        <translation>Reply function %1 does not match request function %2</translation>
    </message>
    <message>
        <source>读位应答，字节数 %1</source>
        <translation>Read bits reply: byte count %1</translation>
    </message>
    <message>
        <source>读寄存器应答，字节数 %1</source>
        <translation>Read registers reply: byte count %1</translation>
    </message>
    <message>
        <source>%1 已置 %2</source>
        <translation>%1 set to %2</translation>
    </message>
    <message>
        <source>写位成功</source>
        <translation>Bit written</translation>
    </message>
    <message>
        <source>已切换为调试状态</source>
        <translation>Switched to debug state</translation>
    </message>
    <message>
        <source>已切换为运行状态</source>
        <translation>Switched to run state</translation>
    </message>
    <message>
        <source>站号已写为 %1</source>
        <translation>Station address set to %1</translation>
    </message>
    <message>
        <source>波特率已写为 %1</source>
        <translation>Baud rate set to %1</translation>
    </message>
    <message>
        <source>写寄存器成功</source>
        <translation>Register written</translation>
    </message>
    <message>
        <source>写系统参数成功</source>
        <translation>System parameters written</translation>
    </message>
    <message>
        <source>设备标识 %1，版本 %2</source>
        <translation>Device identity %1, version %2</translation>
    </message>
    <message>
        <source>未知功能码 %1</source>
        <translation>Unknown function code %1</translation>
    </message>
    <message>
        <source>LRC 校验错误</source>
        <translation>LRC check failed</translation>
    </message>
    <message>
        <source>CRC 校验错误</source>
        <translation>CRC check failed</translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符</source>
        <translation>
            <numerusform>Incomplete reply: %n character received</numerusform>
            <numerusform>Incomplete reply: %n characters received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节</source>
        <translation>
            <numerusform>Incomplete reply: %n byte received</numerusform>
            <numerusform>Incomplete reply: %n bytes received</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 个字符，应为 %1</source>
        <translation>
            <numerusform>Incomplete reply: %n character received, %1 expected</numerusform>
            <numerusform>Incomplete reply: %n characters received, %1 expected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>应答不完整：收到 %n 字节，应为 %1</source>
        <translation>
            <numerusform>Incomplete reply: %n byte received, %1 expected</numerusform>
            <numerusform>Incomplete reply: %n bytes received, %1 expected</numerusform>
        </translation>
    </message>
    <message>
        <source>超时，无应答</source>
        <translation>Timed out, no reply</translation>
    </message>
    <message>
        <source>没有收到数据</source>
        <translation>No data received</translation>
    </message>
    <message numerus="yes">
        <source>应答数据太短：%n 字节，需 %1 字节</source>
        <translation>
            <numerusform>Reply too short: %n byte, %1 needed</numerusform>
            <numerusform>Reply too short: %n bytes, %1 needed</numerusform>
        </translation>
    </message>
    <message>
        <source>%1（来自站号 %2）</source>
        <translation>%1 (from station %2)</translation>
    </message>
    <message numerus="yes">
        <source>超时，收到 %n 个字符：%1</source>
        <translation>
            <numerusform>Timed out, %n character received: %1</numerusform>
            <numerusform>Timed out, %n characters received: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>超时，收到 %n 字节：%1</source>
        <translation>
            <numerusform>Timed out, %n byte received: %1</numerusform>
            <numerusform>Timed out, %n bytes received: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>串口断开或无法打开：%1</source>
        <translation>Port lost or cannot be opened: %1</translation>
    </message>
    <message>
        <source>串口已重新打开</source>
        <translation>Port reopened</translation>
    </message>
    <message>
        <source>请求帧校验错误</source>
        <translation>Request frame check failed</translation>
    </message>
    <message>
        <source>非法功能</source>
        <translation>Illegal function</translation>
    </message>
    <message>
        <source>非法数据地址</source>
        <translation>Illegal data address</translation>
    </message>
    <message>
        <source>非法数据值</source>
        <translation>Illegal data value</translation>
    </message>
    <message>
        <source>从站设备故障</source>
        <translation>Slave device failure</translation>
    </message>
    <message>
        <source>已确认，处理中</source>
        <translation>Acknowledged, processing</translation>
    </message>
    <message>
        <source>从站设备忙</source>
        <translation>Slave device busy</translation>
    </message>
    <message>
        <source>存储奇偶校验错误</source>
        <translation>Memory parity error</translation>
    </message>
    <message>
        <source>网关路径不可用</source>
        <translation>Gateway path unavailable</translation>
    </message>
    <message>
        <source>网关目标设备无响应</source>
        <translation>Gateway target device did not respond</translation>
    </message>
    <message>
        <source>未知代码</source>
        <translation>Unknown code</translation>
    </message>
</context>
<context>
    <name>Traffic</name>
    <message>
        <source>文件夹不存在</source>
        <translation>folder does not exist</translation>
    </message>
    <message>
        <source>路径中有一项不是文件夹</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>权限不足</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>磁盘已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>文件系统只读</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>I/O error</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>读取端已关闭</source>
        <translation>the reader has closed</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 无法打开：%2，已停止记录</source>
        <translation>Traffic log %1 cannot be opened: %2; logging stopped</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 已被删除，已停止记录</source>
        <translation>Traffic log %1 was deleted; logging stopped</translation>
    </message>
    <message>
        <source>通讯记录文件 %1 无法写入：%2，已停止记录</source>
        <translation>Traffic log %1 cannot be written: %2; logging stopped</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Tx</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Rx</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>超时</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>正确</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>CRC 错误</source>
        <translation>CRC error</translation>
    </message>
    <message>
        <source>LRC 错误</source>
        <translation>LRC error</translation>
    </message>
    <message>
        <source>太短</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Dir</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Addr</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>延时(ms)</source>
        <translation>Delay(ms)</translation>
    </message>
    <message>
        <source>帧</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>含义</source>
        <translation>Meaning</translation>
    </message>
</context>
</TS>
